// Frame cost of the engine's per-frame work, reported per component, sequence or call.

#include <benchmark/benchmark.h>

#include <vector>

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

// A component that overrides no per-frame moment.
class Still : public engine::Component {
public:
    void on_start() override { benchmark::DoNotOptimize(this); }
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

// A frame with N components whose type overrides none of the per-frame moments, per component.
void BM_IdleComponents(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 10; ++i) {
        engine::SceneObject* o = e.create_object("o");
        for (int k = 0; k < 10; ++k) o->add_component<Still>();
    }
    e.tick(kDt);
    for (auto _ : state) e.tick(kDt);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdleComponents)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Destroying 1,000 objects (one updating component each) while N other components live, per
// object. The bystanders override no per-frame moment, so that the frames measured here cost
// only the destruction and not N updates (those are BM_UpdatePerComponent's).
void BM_DestroyObjects(benchmark::State& state) {
    engine::Engine e;
    const int live = static_cast<int>(state.range(0));
    constexpr int kDestroyed = 1000;
    for (int i = 0; i < live / 10; ++i) {
        engine::SceneObject* o = e.create_object("bystander");
        for (int k = 0; k < 10; ++k) o->add_component<Still>();
    }
    std::vector<engine::SceneObject*> doomed;
    for (auto _ : state) {
        state.PauseTiming();
        doomed.clear();
        for (int i = 0; i < kDestroyed; ++i) {
            engine::SceneObject* o = e.create_object("doomed");
            o->add_component<Idle>();
            doomed.push_back(o);
        }
        e.tick(kDt);
        state.ResumeTiming();
        for (engine::SceneObject* o : doomed) e.destroy(o);
        e.tick(kDt);
    }
    state.counters["ns_per_object"] = benchmark::Counter(
        kDestroyed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyObjects)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Destroying 1,000 children of one parent that holds N children in all: the cost per destroyed
// child should not grow with its siblings.
void BM_DestroyChildren(benchmark::State& state) {
    engine::Engine e;
    const int siblings = static_cast<int>(state.range(0));
    constexpr int kDestroyed = 1000;
    engine::SceneObject* parent = e.create_object("parent");
    for (int i = 0; i < siblings - kDestroyed; ++i) e.create_object("sibling", parent);
    std::vector<engine::SceneObject*> doomed;
    for (auto _ : state) {
        state.PauseTiming();
        doomed.clear();
        for (int i = 0; i < kDestroyed; ++i) doomed.push_back(e.create_object("doomed", parent));
        e.tick(kDt);
        state.ResumeTiming();
        for (engine::SceneObject* o : doomed) e.destroy(o);
        e.tick(kDt);
    }
    state.counters["ns_per_object"] = benchmark::Counter(
        kDestroyed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyChildren)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// One-shot delayed calls: scheduled by name and run in the next frame, per call.
void BM_DelayedCalls(benchmark::State& state) {
    register_types();
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    std::vector<Waiter*> waiters;
    for (int i = 0; i < n; ++i) waiters.push_back(e.create_object("o")->add_component<Waiter>());
    e.tick(kDt);
    for (auto _ : state) {
        for (Waiter* w : waiters) w->invoke("Tick", 0);
        e.tick(kDt);
    }
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DelayedCalls)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
