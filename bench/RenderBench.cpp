// The cost of drawing a frame offscreen at 1280x720 (Mesa llvmpipe on CI): the Sandbox and a level.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneDocument.h"
#include "platform/DesktopPlatform.h"

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace luvora {
namespace {

/// Draws frames of the scene document at `path` in a hidden 1280x720 window with `samples`
/// (-1: the renderer's default quality), counting the GPU's (llvmpipe's) work too.
void RenderScene(benchmark::State& state, const char* path, int samples) {
    ScopedLogCapture quiet;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-bench").string();
    options.logToFile = false;
    Engine engine(options);
    platform::PlatformOptions platformOptions;
    platformOptions.hidden = true;
    platformOptions.size = {1280, 720};
    platformOptions.samples = samples;
    platform::DesktopPlatform desktop(engine, platformOptions);
    if (const Status started = desktop.Start(); !started) {
        state.SkipWithError(started.Reason().c_str());
        return;
    }
    if (Status error = engine.scenes().LoadSceneNow(
            "Bench",
            [&](Scene& scene) {
                if (Status e = BuildSceneFromDocument(path, scene, engine.assets()); !e)
                    Log::Error("{}", e.Reason());
            });
        !error) {
        state.SkipWithError(error.Reason().c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60.0);  // uploads meshes and textures
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        glFinish();  // count the GPU's (llvmpipe's) work, not only the queueing of it
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["msaa"] = desktop.quality().samples;
    state.counters["shadowMap"] = desktop.quality().shadowMapSize;
}

void BM_RenderSandbox(benchmark::State& state) {
    RenderScene(state, "content/scenes/Sandbox.json", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RenderSandbox)->Arg(4)->Arg(0)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

/// A busy shipped level (Grand Maze: every mechanism), playing, with the quality this machine's renderer gets
/// by default.
void BM_RenderLevel(benchmark::State& state) {
    RenderScene(state, "content/levels/Level_41.json", -1);
}
BENCHMARK(BM_RenderLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace luvora
