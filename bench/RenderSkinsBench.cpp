// The cost of the skins' effects: the level of BM_RenderLevel (Level_41, 1280x720 offscreen,
// the renderer's default quality) drawn with the free skins (skins:0) and with the skins that
// use every effect at once (skins:1: a glass ball with reflections and a Fresnel rim, drawn
// transparent and sorted; glowing neon walls with their bloom; a picture backdrop). The two
// run side by side in one run, so they compare.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/profile/PlayerData.h"
#include "game/profile/SaveFileCodec.h"
#include "platform/DesktopPlatform.h"

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

constexpr int kLevel = 42;  // Level_41 (Grand Maze), as in BM_RenderLevel

/// A profile that owns and selects the given skins.
void WriteProfile(const std::filesystem::path& folder, int ball, int maze, int background) {
    std::filesystem::create_directories(folder);
    PlayerData profile;
    profile.currentCoin = 1000;
    profile.currentLevel = kLevel;
    profile.BallPurchased = std::vector<std::int32_t>(12, 1);
    profile.MazePurchased = std::vector<std::int32_t>(9, 1);
    profile.BackgroundPurchased = std::vector<std::int32_t>(8, 1);
    profile.currentSelectedBall = ball;
    profile.currentSelectedMaze = maze;
    profile.currentSelectedBackground = background;
    const auto bytes = SaveFileCodec::Write(profile);
    std::ofstream(folder / "PlayerInfo.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void BM_RenderLevelSkins(benchmark::State& state) {
    ScopedLogCapture quiet;
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const bool effects = state.range(0) != 0;
    const auto folder =
        std::filesystem::temp_directory_path() / (effects ? "luvora-bench-skins" : "luvora-bench-plain");
    std::filesystem::remove_all(folder);
    if (effects) {
        WriteProfile(folder, 5, 6, 1);  // glass ball, neon maze, sunrise backdrop
    } else {
        WriteProfile(folder, 0, 0, 0);
    }
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = folder.string();
    options.logToFile = false;
    Engine engine(options);
    platform::PlatformOptions platformOptions;
    platformOptions.hidden = true;
    platformOptions.size = {1280, 720};
    platformOptions.vsync = false;
    platform::DesktopPlatform desktop(engine, platformOptions);
    if (const Status started = desktop.Start(); !started) {
        state.SkipWithError(started.Reason().c_str());
        return;
    }
    if (Status error = engine.scenes().LoadBuildList("content/build.json"); !error) {
        state.SkipWithError(error.Reason().c_str());
        return;
    }
    if (Status error = engine.scenes().LoadSceneNow(kLevel); !error) {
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
}
BENCHMARK(BM_RenderLevelSkins)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("skins")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace luvora
