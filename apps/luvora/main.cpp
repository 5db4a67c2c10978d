// The game's entry point: options, the build list, the first scene and the frame loop.
#include "engine/Engine.h"
#include "engine/Log.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <string>

namespace {

struct Options {
    std::string dataDir;
    std::string scene;
    int frames = 120;
    double dt = 1.0 / 60.0;
    bool headless = true;
};

/// The build index named by `scene` (a number or a scene name), or -1.
int ResolveScene(luvora::SceneManager& scenes, const std::string& scene) {
    if (scene.empty()) return 0;
    char* end = nullptr;
    const long index = std::strtol(scene.c_str(), &end, 10);
    if (end && *end == '\0') return static_cast<int>(index);
    return scenes.GetBuildIndexByName(scene);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"Luvora: roll every ball into the goal before the time runs out."};
    cli.add_option("--data-dir", options.dataDir, "folder for the profile, settings and log");
    cli.add_option("--scene", options.scene, "scene to start in: a build index or a scene name");
    cli.add_option("--frames", options.frames, "frames to run before quitting")->check(CLI::PositiveNumber);
    cli.add_option("--dt", options.dt, "seconds per frame on the fixed clock")->check(CLI::PositiveNumber);
    cli.add_flag("--headless", options.headless, "run without a window (the only mode of this build)");
    CLI11_PARSE(cli, argc, argv);

    luvora::EngineOptions engineOptions;
    engineOptions.dataPath = options.dataDir;
    luvora::Engine engine(engineOptions);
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

    for (int frame = 0; frame < options.frames && !luvora::Application::isQuitRequested(); ++frame) {
        engine.RunFrame(options.dt);
        luvora::Log::Info("frame {} t={:.3f}s scene {}", frame, luvora::Time::time(),
                          scenes.GetActiveScene().name);
    }
    return 0;
}
