// What a ghost run adds to a frame: one sample of every ball recorded and every ghost placed.
#include "AllocationCounter.h"

#include "game/profile/GhostTrace.h"

#include <benchmark/benchmark.h>

namespace luvora {
namespace {

void BM_GhostTraceFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    GhostTrace shown;
    shown.balls = balls;
    std::vector<glm::vec3> sample(static_cast<std::size_t>(balls), glm::vec3(0.5f, 0.12f, -1.0f));
    for (int i = 0; i < GhostTrace::kSampleRate * 60; ++i) shown.Add(sample);  // a minute's run
    GhostTrace recorded;
    recorded.balls = balls;
    // Done before the count is read, so that growth of the recording does not show up in the
    // allocs counter.
    recorded.positions.reserve(shown.positions.size());  // as the game reserves for the countdown
    float t = 0.0f;
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        // When Add returns false the recording starts over; clear() keeps the capacity, so
        // refilling needs no new memory.
        if (!recorded.Add(sample)) recorded.positions.clear();
        glm::vec3 sum(0.0f);
        for (int ball = 0; ball < balls; ++ball) sum += shown.At(ball, t);
        // Without a use of the sum the compiler could drop the At calls being measured.
        benchmark::DoNotOptimize(sum);
        // Steps one 60 Hz frame and wraps once past 59, so t stays below 59.02, inside the minute
        // recorded above.
        t = t < 59.0f ? t + 1.0f / 60.0f : 0.0f;
    }
    // kAvgIterations divides by the iteration count: 5 allocations over 1000 iterations show as
    // 0.005.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GhostTraceFrame)->Arg(3)->Arg(50);

void BM_GhostTraceEncode(benchmark::State& state) {
    GhostTrace trace;
    trace.balls = 3;
    const std::vector<glm::vec3> sample(3, glm::vec3(0.5f, 0.12f, -1.0f));
    for (int i = 0; i < GhostTrace::kSampleRate * 60; ++i) trace.Add(sample);
    for (auto _ : state) benchmark::DoNotOptimize(trace.Encode());
    // Encodes once more outside the timed loop, just to report the size.
    state.counters["bytes"] = static_cast<double>(trace.Encode().size());
}
BENCHMARK(BM_GhostTraceEncode);

}  // namespace
}  // namespace luvora
