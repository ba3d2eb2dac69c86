// Preference store costs on a real file: a read must stay far below a frame's budget (target
// under 100 ns), and one frame's commit of a handful of changed keys must stay cheap.

#include "platform/engine/Prefs.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory under the system temp directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hh_prefs_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

std::vector<std::string> make_keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("Progress.Level" + std::to_string(i));
    return keys;
}

// Reads of existing int keys from a store holding 200 keys; time per read.
void BM_PrefsGetInt(benchmark::State& state) {
    TempDir dir;
    if (!dir.ok()) return state.SkipWithError("no temp directory");
    engine::PrefsStore store(dir.file("prefs.db"));
    if (!store.is_persistent()) return state.SkipWithError("store did not open its file");
    const std::vector<std::string> keys = make_keys(200);
    for (std::size_t i = 0; i < keys.size(); ++i) store.set_int(keys[i], static_cast<int>(i));
    store.commit();

    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get_int(keys[next], -1));
        if (++next == keys.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

// One frame: 10 keys set to values that change every frame (an unchanged value is not written at
// all), then commit(); time per frame.
void BM_PrefsSetCommitPerFrame(benchmark::State& state) {
    TempDir dir;
    if (!dir.ok()) return state.SkipWithError("no temp directory");
    engine::PrefsStore store(dir.file("prefs.db"));
    if (!store.is_persistent()) return state.SkipWithError("store did not open its file");
    const std::vector<std::string> keys = make_keys(10);

    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const auto& key : keys) store.set_int(key, frame);
        store.commit();
    }
    if (store.get_int(keys.front(), -1) != frame) state.SkipWithError("last frame not kept");
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per frame of 10 sets + commit");
}
BENCHMARK(BM_PrefsSetCommitPerFrame);

}  // namespace
