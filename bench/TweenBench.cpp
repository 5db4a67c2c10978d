// Frame cost of the tween manager: many running tweens of every kind, and their allocations.
#include "AllocationCounter.h"

#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSequence.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace luvora {
namespace {

/// 1 000 endless tweens, a mix of what the game runs: bobbing gates, scales, fades, punches,
/// and button bumps as sequences. Endless, so every measured frame is a steady one.
void BM_Tweens1000(benchmark::State& state) {
    constexpr int kTweens = 1000;
    TweenManager tweens;
    std::vector<std::unique_ptr<GameObject>> objects;
    // Sized once and never grown, because the fade tweens keep pointers to its elements.
    std::vector<float> alphas(kTweens, 1.0f);
    objects.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        objects.push_back(std::make_unique<GameObject>("tweened"));
        Transform& transform = objects.back()->transform();
        // Durations run from 0.5 to 1.499 seconds, so the tweens do not all reach their loop ends
        // in the same frame.
        const float duration = 0.5f + 0.001f * static_cast<float>(i);
        // Gives 200 tweens or sequences of each kind.
        switch (i % 5) {
            case 0:
                tweens.MoveAxisTo(transform, 1, 1, duration)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(kInfiniteLoops, LoopType::Yoyo);
                break;
            case 1:
                tweens.ScaleTo(transform, glm::vec3(1.2f), duration)
                    .SetEase(Ease::OutBounce)
                    .SetLoops(kInfiniteLoops);
                break;
            case 2: {
                // The lambdas capture this pointer by value, as both it and `i` are gone by the
                // time the tweens run.
                float* alpha = &alphas[static_cast<std::size_t>(i)];
                tweens
                    .To(
                        objects.back().get(), [alpha] { return *alpha; }, [alpha](float a) { *alpha = a; }, 0,
                        duration)
                    .SetLoops(kInfiniteLoops, LoopType::Yoyo);
                break;
            }
            case 3:
                tweens.PunchScale(transform, glm::vec3(0.08f), duration, 2, 0.6f).SetLoops(kInfiniteLoops);
                break;
            default:
                // One round is a bump up, a bump down and a pause: for i = 4 that is 0.05 + 0.05 +
                // 0.504 = 0.604 seconds.
                tweens.Sequence()
                    .Append(tweens.ScaleTo(transform, glm::vec3(1.15f), 0.05f).SetEase(Ease::OutBounce))
                    .Append(tweens.ScaleTo(transform, glm::vec3(1), 0.05f).SetEase(Ease::InBounce))
                    .AppendInterval(duration)
                    .SetLoops(kInfiniteLoops);
                break;
        }
    }
    // Five frames cover about 0.083 seconds, past the first 0.05 second bump of the sequences, so
    // their second tween has started too. The allocation baseline is read only after this.
    for (int i = 0; i < 5; ++i) tweens.Update(1.0 / 60.0, 1.0 / 60.0);  // starts and first layouts
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        tweens.Update(1.0 / 60.0, 1.0 / 60.0);
        ++frames;
    }
    // Divides by a frame count kept by hand, held to at least 1 so that a run without frames
    // yields 0 instead of dividing by zero.
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                     static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
    // Makes the faded values count as used, so the compiler cannot discard the writes to them.
    benchmark::DoNotOptimize(alphas.data());
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

/// Making and finishing tweens: 100 short tweens created and completed every frame.
void BM_TweenCreateAndFinish100(benchmark::State& state) {
    TweenManager tweens;
    GameObject object("tweened");
    for (auto _ : state) {
        // At 0.01 seconds each tween is shorter than the 1/60 second update below, so a single
        // update both starts and completes it. A duration above about 0.0167 would leave tweens
        // running into the next pass, and their number would build up. All of them share one
        // transform, which keeps object creation out of the cost.
        for (int i = 0; i < 100; ++i) tweens.ScaleTo(object.transform(), glm::vec3(2), 0.01f);
        tweens.Update(1.0 / 60.0, 1.0 / 60.0);
    }
}
BENCHMARK(BM_TweenCreateAndFinish100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace luvora
