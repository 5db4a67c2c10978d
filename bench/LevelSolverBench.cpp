// What a solve of a level costs on one thread and on a pool: the same plays budget, so the
// same plan, whatever the thread count.
#include "game/autoplay/LevelSolver.h"

#include <benchmark/benchmark.h>

namespace luvora {
namespace {

/// Level_01 searched afresh for 96 plays on `threads` threads (the argument).
void BM_SolveLevel(benchmark::State& state) {
    autoplay::LevelRunOptions runOptions;
    runOptions.projectRoot = LUVORA_SOURCE_DIR;
    autoplay::LevelRunEvaluator level("Level_01", runOptions);
    if (!level.status()) {
        state.SkipWithError(level.status().Reason().c_str());
        return;
    }
    autoplay::SolverOptions options;
    options.budgetSeconds = 0.0;
    options.maxEvaluations = 96;
    options.threads = static_cast<int>(state.range(0));
    double plays = 0;
    for (auto _ : state) plays += autoplay::SolveLevel(level, options).evaluations;
    state.counters["plays/s"] = benchmark::Counter(plays, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveLevel)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace luvora
