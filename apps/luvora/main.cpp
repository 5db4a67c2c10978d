// The game's entry point: options, the platform, the build list, the first scene, the frame loop.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/DesktopPlatform.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Options {
    std::string dataDir;
    std::string scene;
    int frames = -1;           // -1: headless 120, windowed until quit
    double dt = 0.0;           // 0: headless 1/60, windowed real time
    bool headless = false;
    std::string screenshot;
    std::string size = "1280x720";
    bool fullScreen = false;
    bool noVsync = false;
    int samples = 4;
};

/// The build index named by `scene` (a number or a scene name), or -1.
int ResolveScene(luvora::SceneManager& scenes, const std::string& scene) {
    if (scene.empty()) return 0;
    char* end = nullptr;
    const long index = std::strtol(scene.c_str(), &end, 10);
    if (end && *end == '\0') return static_cast<int>(index);
    return scenes.GetBuildIndexByName(scene);
}

bool ParseSize(const std::string& text, glm::ivec2& out) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 16 || h < 16 ||
        w > 8192 || h > 8192) {
        return false;
    }
    out = {w, h};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"Luvora: roll every ball into the goal before the time runs out."};
    cli.add_option("--data-dir", options.dataDir, "folder for the profile, settings and log");
    cli.add_option("--scene", options.scene, "scene to start in: a build index or a scene name");
    cli.add_option("--frames", options.frames, "frames to run before quitting (headless default 120)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--dt", options.dt, "seconds per frame on a fixed clock (headless default 1/60)")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--headless", options.headless, "run without a window, on a fixed clock");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame to this file");
    cli.add_option("--size", options.size, "window size in points, or picture size headless (WxH)");
    cli.add_flag("--fullscreen", options.fullScreen, "start in full screen (F11 or Alt+Enter toggles)");
    cli.add_flag("--no-vsync", options.noVsync, "do not wait for the display; the target frame rate paces");
    cli.add_option("--msaa", options.samples, "samples per pixel for anti-aliasing (0 = off)")->check(CLI::Range(0, 16));
    CLI11_PARSE(cli, argc, argv);

    luvora::platform::PlatformOptions platformOptions;
    if (!ParseSize(options.size, platformOptions.size)) {
        std::fprintf(stderr, "luvora: --size must look like 1280x720\n");
        return 1;
    }
    const bool picture = !options.screenshot.empty();
    platformOptions.window = !options.headless || picture;
    platformOptions.hidden = options.headless;
    platformOptions.fullScreen = options.fullScreen;
    platformOptions.vsync = !options.noVsync;
    platformOptions.samples = options.samples;
    const int frames = options.frames > 0 ? options.frames : (options.headless ? 120 : 0);
    const double dt = options.dt > 0.0 ? options.dt : (options.headless ? 1.0 / 60.0 : 0.0);

    luvora::EngineOptions engineOptions;
    engineOptions.dataPath = options.dataDir;
    luvora::Engine engine(engineOptions);
    luvora::platform::DesktopPlatform platform(engine, platformOptions);
    if (auto error = platform.Start()) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return error->exitCode;
    }

    luvora::SceneManager& scenes = engine.scenes();
    if (auto error = scenes.LoadBuildList("content/build.json")) {
        luvora::Log::Error("{}", *error);
        return 1;
    }
    const int first = ResolveScene(scenes, options.scene);
    if (first < 0 || first >= scenes.sceneCountInBuildSettings()) {
        luvora::Log::Error("No scene \"{}\" in the build list", options.scene);
        return 1;
    }
    if (auto error = scenes.LoadSceneNow(first)) return 1;
    luvora::Log::Info("Luvora: scene {} ({}), data in {}", scenes.GetActiveScene().name, first,
                      luvora::Application::persistentDataPath());

    if (options.headless) {
        // Headless frames draw nothing except the one a screenshot needs.
        platform.SetDrawing(false);
        if (frames > 1) platform.Run(frames - 1, dt);
        platform.SetDrawing(picture);
        platform.Run(1, dt);
        luvora::Log::Info("Ran {} frames headless, t={:.3f}s", frames, luvora::Time::time());
    } else {
        platform.Run(frames, dt);
    }
    if (picture && !platform.SaveScreenshot(options.screenshot)) return 1;
    return 0;
}
