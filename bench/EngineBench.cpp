// Frame costs of the engine core: many updating components, many waiting routines.
#include "AllocationCounter.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace luvora {
namespace {

/// A component that does a little arithmetic every frame, like a rotator would.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

EngineOptions BenchOptions() {
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-bench").string();
    options.logToFile = false;
    return options;
}

/// Runs frames until the allocation count settles, then measures steady frames.
template <typename Setup>
void RunSteadyFrames(benchmark::State& state, Setup setup) {
    ScopedLogCapture quiet;
    Engine engine(BenchOptions());
    if (Status loaded = engine.scenes().LoadSceneNow("Bench", [&](Scene& scene) { setup(scene); }); !loaded)
        return state.SkipWithError(loaded.Reason().c_str());
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0 / 60.0);  // starts, first resumes
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                     static_cast<double>(std::max<std::int64_t>(frames, 1));
}

void BM_Frame10000Components(benchmark::State& state) {
    RunSteadyFrames(state, [](Scene& scene) {
        for (int i = 0; i < 100; ++i) {
            GameObject* group = scene.CreateObject("group");
            for (int j = 0; j < 100; ++j) scene.CreateObject("spinner", group)->AddComponent<Spinner>();
        }
    });
}
BENCHMARK(BM_Frame10000Components)->Unit(benchmark::kMicrosecond);

/// Owns routines that wait a long time (and one that wakes every frame).
class Waiter : public Component {
public:
    bool everyFrame = false;
    int wakes = 0;
    void Start() override { StartCoroutine(everyFrame ? EveryFrame() : WaitLong()); }
    Routine WaitLong() {
        for (;;) co_await WaitForSeconds(1000);
    }
    Routine EveryFrame() {
        for (;;) {
            ++wakes;
            co_await NextFrame();
        }
    }
};

void BM_Routines1000(benchmark::State& state) {
    RunSteadyFrames(state, [](Scene& scene) {
        for (int i = 0; i < 1000; ++i) {
            scene.CreateObject("waiter")->AddComponent<Waiter>()->everyFrame = i % 2 == 1;
        }
    });
}
BENCHMARK(BM_Routines1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace luvora
