// What one play of the autoplayer costs: a fresh engine, the level loaded, the script played.
#include "game/autoplay/LevelRun.h"

#include <benchmark/benchmark.h>

namespace luvora {
namespace {

autoplay::LevelRunOptions BenchRunOptions() {
    autoplay::LevelRunOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    return options;
}

/// Level_Test won from its committed script, from the engine's start to the paid win.
void BM_LevelRun(benchmark::State& state) {
    InputScript script;
    if (const Status read = InputScript::Load(
            std::string(LUVORA_SOURCE_DIR) + "/content/scenes/Level_Test.win.jsonl", script);
        !read) {
        state.SkipWithError(read.Reason().c_str());
        return;
    }
    double frames = 0;
    for (auto _ : state) {
        const autoplay::RunReport report =
            autoplay::PlayScript("Level_Test", script, BenchRunOptions(), 15.0);
        if (!report.won) {
            state.SkipWithError("Level_Test's script did not win");
            return;
        }
        frames += report.seconds * 60.0;
    }
    state.counters["frames/run"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelRun)->Unit(benchmark::kMillisecond);

/// The fixed part of every play: engine, level and teardown, no frames.
void BM_LevelRunStartOnly(benchmark::State& state) {
    for (auto _ : state) {
        autoplay::LevelRun run("Level_Test", InputScript{}, BenchRunOptions());
        if (!run.ok()) {
            state.SkipWithError(run.status().Reason().c_str());
            return;
        }
    }
}
BENCHMARK(BM_LevelRunStartOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace luvora
