// What a level costs to come alive. BM_BuildLevelDocument is a cold build on the loader's
// worker: the description expanded into the template, every object built, and the sounds and
// meshes it names decoded and generated anew (nothing else holds them between iterations).
// BM_SwitchToLevel is a level reloading itself: shared assets are still held by the scene
// being replaced, and the frame that wakes the maze (walls, colliders, bodies) is included.
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneDocument.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace luvora {
namespace {

EngineOptions Options() {
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-bench").string();
    options.logToFile = false;
    return options;
}

void BM_BuildLevelDocument(benchmark::State& state) {
    ScopedLogCapture quiet;
    Engine engine(Options());
    for (auto _ : state) {
        Scene scene("Level_41", "content/levels/Level_41.json", 42);
        if (Status error = BuildSceneFromDocument("content/levels/Level_41.json", scene, engine.assets());
            !error) {
            state.SkipWithError(error.Reason().c_str());
            return;
        }
        benchmark::DoNotOptimize(scene.Find("Maze"));
    }
}
BENCHMARK(BM_BuildLevelDocument)->Unit(benchmark::kMillisecond);

void BM_SwitchToLevel(benchmark::State& state) {
    ScopedLogCapture quiet;
    Engine engine(Options());
    if (Status error = engine.scenes().LoadBuildList("content/build.json"); !error) {
        state.SkipWithError(error.Reason().c_str());
        return;
    }
    const int level = engine.scenes().GetBuildIndexByName("Level_41");
    for (auto _ : state) {
        if (Status error = engine.scenes().LoadSceneNow(level); !error) {
            state.SkipWithError(error.Reason().c_str());
            return;
        }
        engine.RunFrame(1.0 / 60.0);  // wakes the maze: walls, colliders, bodies
    }
}
BENCHMARK(BM_SwitchToLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace luvora
