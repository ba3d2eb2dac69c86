// Frame cost of the engine's per-frame work, reported per component, sequence or call.

#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class Idle : public engine::Component {
public:
    void on_update() override { benchmark::DoNotOptimize(this); }
};

class Waiter : public engine::Component {
public:
    int ticks = 0;
    void Tick() { ++ticks; }
    engine::Sequence wait_long() { co_await engine::wait_seconds(1e9); }
};

void register_types() {
    engine::Registry::instance().component<Waiter>("BenchWaiter").method("Tick", &Waiter::Tick);
}

// 10,000 components on 1,000 objects, updates only.
void BM_UpdatePerComponent(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 10; ++i) {
        engine::SceneObject* o = e.create_object("o");
        for (int k = 0; k < 10; ++k) o->add_component<Idle>();
    }
    e.tick(kDt);
    for (auto _ : state) e.tick(kDt);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WaitingSequences(benchmark::State& state) {
    register_types();
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    engine::SceneObject* o = e.create_object("o");
    auto* w = o->add_component<Waiter>();
    for (int i = 0; i < n; ++i) w->start_sequence(w->wait_long());
    e.tick(kDt);
    for (auto _ : state) e.tick(kDt);
    state.counters["ns_per_sequence"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 repeating calls that each fire every frame.
void BM_RepeatingCalls(benchmark::State& state) {
    register_types();
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::SceneObject* o = e.create_object("o");
        o->add_component<Waiter>()->invoke_repeating("Tick", 0, kDt);
    }
    e.tick(kDt);
    for (auto _ : state) e.tick(kDt);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepeatingCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
