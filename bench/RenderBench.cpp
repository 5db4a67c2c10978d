// The cost of drawing a frame of the Sandbox offscreen at 1280x720 (Mesa llvmpipe on CI).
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

void BM_RenderSandbox(benchmark::State& state) {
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
    platformOptions.samples = static_cast<int>(state.range(0));
    platform::DesktopPlatform desktop(engine, platformOptions);
    if (auto error = desktop.Start()) {
        state.SkipWithError(error->message.c_str());
        return;
    }
    if (auto error = engine.scenes().LoadSceneNow("Sandbox", [&](Scene& scene) {
            if (auto e = BuildSceneFromDocument("content/scenes/Sandbox.json", scene, engine.assets())) Log::Error("{}", *e);
        })) {
        state.SkipWithError(error->c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60.0);  // uploads meshes and textures
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        glFinish();  // count the GPU's (llvmpipe's) work, not only the queueing of it
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderSandbox)->Arg(4)->Arg(0)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace luvora
