// The build list, the active scene, and single-mode asynchronous scene loading.
#pragma once

#include "common/Status.h"
#include "engine/Event.h"
#include "engine/Scene.h"

#include <array>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

class Engine;

/// The handle of an asynchronous scene load.
class AsyncOperation {
public:
    /// 0 when requested, 0.9 once the scene is built and waiting for activation, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// While false, a built scene waits at progress 0.9 instead of activating.
    bool allowSceneActivation = true;
    /// The build failed (bad document); the active scene stayed active.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
};

/// Scene building for tests and tools: fills a new scene's objects from code.
using SceneBuilder = std::function<void(Scene&)>;

/// Knows the build list, owns the active scene and the survivors, and switches scenes.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    /// Reads `content/build.json`-style lists: {"scenes": ["content/scenes/MainMenu.json", ...]}.
    /// Every file must exist; on error the list is unchanged and the message names the entry.
    Status LoadBuildList(const std::string& path);
    Status SetBuildList(std::vector<std::string> scenePaths, const std::string& listName = "build list");

    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    /// The document path at `index`, or "" when out of range.
    std::string GetScenePathByBuildIndex(int index) const;
    /// The build index of the scene whose file name (no folder, no extension) is `name`
    /// exactly, or -1.
    int GetBuildIndexByName(const std::string& name) const;
    /// The build index that `nameOrIndex` names: a decimal index in the build list, or a
    /// scene name; -1 when it names neither (command lines and tools take both forms).
    int ResolveBuildIndex(const std::string& nameOrIndex) const;
    /// The same resolution in a copy of a build list (tools that keep one after their engine).
    static int ResolveBuildIndex(const std::vector<std::string>& scenePaths, const std::string& nameOrIndex);
    /// The file name without folder and extension.
    static std::string SceneNameFromPath(const std::string& path);

    Scene& GetActiveScene() { return *active_; }
    /// The scene of objects kept across loads.
    Scene& survivors() { return *survivors_; }
    /// The active scene and the survivors, in that order.
    std::array<Scene*, 2> LiveScenes() { return {active_.get(), survivors_.get()}; }

    /// Starts loading the scene at `buildIndex` (or named `name`); nullptr (and a logged
    /// error) when there is no such scene. Single mode: activation replaces the active scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// A scene built by code (tests, tools), not in the build list.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name, SceneBuilder build);
    /// Loads with activation allowed: the new scene runs from the next frame.
    void LoadScene(int buildIndex) { LoadSceneAsync(buildIndex); }
    void LoadScene(const std::string& name) { LoadSceneAsync(name); }

    /// Builds and activates a scene at once (tests, start-up). Fails with the error of a bad
    /// document; the active scene then stays.
    Status LoadSceneNow(int buildIndex);
    Status LoadSceneNow(std::string name, SceneBuilder build);
    /// Builds any scene document (path from the project root) and activates it at once.
    Status LoadDocumentNow(const std::string& path, int buildIndex = -1);

    /// End of frame: finishes builds, activates a scene whose activation is allowed.
    void ProcessPendingLoad();
    bool isLoading() const { return !pending_.empty(); }
    /// True (default): a frame that requested a load waits at its end for the build to finish,
    /// so runs on a fixed clock repeat exactly. The windowed game sets false and polls instead.
    bool waitForBuilds = true;

    /// Raised after a scene became active and its objects woke up.
    Event<Scene&> sceneLoaded;

private:
    struct PendingLoad;
    std::shared_ptr<AsyncOperation> Begin(std::unique_ptr<PendingLoad> load);
    void Activate(std::unique_ptr<Scene> scene);
    static int IndexByName(const std::vector<std::string>& scenePaths, const std::string& name);

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    std::deque<std::unique_ptr<PendingLoad>> pending_;
};

}  // namespace luvora
