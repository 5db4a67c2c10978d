// A headless engine for tests: a temporary data folder, a captured log, fixed-step frames.
#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneDocument.h"

#include <filesystem>
#include <optional>
#include <string>

namespace luvora::testing {

/// Runs an engine without a window. Each instance has its own empty data folder, removed at
/// the end, and captures the log instead of printing it.
class HeadlessGame {
public:
    HeadlessGame();
    explicit HeadlessGame(EngineOptions options);
    ~HeadlessGame();

    Engine& engine() { return *engine_; }
    CaptureSink& log() { return capture_.Sink(); }
    const std::string& dataPath() const { return dataPath_; }

    /// Builds a scene from code and activates it now (Awake and OnEnable run before this returns).
    Scene& LoadScene(SceneBuilder build, std::string name = "Test");
    /// Builds a scene document (path from the project root) and activates it; the error of a
    /// bad document otherwise.
    std::optional<std::string> LoadDocument(const std::string& path);
    /// Runs `count` frames of `seconds` each.
    void RunFrames(int count, double seconds = 0.02);
    /// Runs frames until `condition` holds or `maxFrames` pass; true when it held.
    template <typename Condition>
    bool RunUntil(Condition condition, int maxFrames, double seconds = 0.02) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            engine_->RunFrame(seconds);
        }
        return condition();
    }
    Scene& activeScene() { return engine_->scenes().GetActiveScene(); }

    /// The repository root, for documents and assets used by tests.
    static std::string SourceDir();
    /// A fresh empty folder that is removed with the game.
    static std::string MakeTempFolder();

private:
    ScopedLogCapture capture_;
    std::string dataPath_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace luvora::testing
