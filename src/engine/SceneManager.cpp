// Build list look-ups and the load, build and activation of scenes.
#include "engine/SceneManager.h"
#include "engine/CheckedJson.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/SceneDocument.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace luvora {

// Keeps the build list and switches the active scene, either at once or through a queue of pending
// loads. A document load builds its scene on a worker thread, while a scene made by code is built
// when its turn comes in ProcessPendingLoad. That method takes loads in the order they were
// requested, drops failed ones and activates at most one scene per call. Both routes end in
// Activate, which replaces the old scene with the new one.
struct SceneManager::PendingLoad {
    std::shared_ptr<AsyncOperation> operation = std::make_shared<AsyncOperation>();
    std::unique_ptr<Scene> scene;
    SceneBuilder build;            // scenes made by code: main thread
    std::future<Status> building;  // documents: a worker thread
    // Remembers that the result was taken, since a future can be read only once and a load may
    // wait several frames for permission to activate.
    bool built = false;
};

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("Untitled", "", -1)),
      survivors_(std::make_unique<Scene>("DontDestroyOnLoad", "", -1)) {
    // These two scenes do not go through Activate, so they are marked live by hand. There is thus
    // an active scene before the first load.
    active_->live_ = true;
    survivors_->live_ = true;
}

SceneManager::~SceneManager() {
    // A worker writes into its load's scene and uses the engine's assets, so it must finish before
    // either goes away. Loads built by code, or whose result was already taken, have no valid
    // future.
    for (auto& load : pending_) {
        if (load->building.valid()) load->building.wait();
    }
}

Status SceneManager::LoadBuildList(const std::string& path) {
    const auto text = ReadWholeFile(engine_.assets().FullPath(path));
    if (!text) return Status::Failure(path + ": cannot read the build list");
    nlohmann::json document;
    // The order of the tests matters: "scenes" is looked up only once the document is known to be
    // an object.
    if (!ParseCheckedJson(*text, document).IsOk() || !document.is_object() || !document.contains("scenes") ||
        !document["scenes"].is_array()) {
        return Status::Failure(path + ": expected {\"scenes\": [paths...]}");
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < document["scenes"].size(); ++i) {
        const auto& entry = document["scenes"][i];
        if (!entry.is_string())
            return Status::Failure(path + ": scenes[" + std::to_string(i) + "]: expected a path");
        paths.push_back(entry.get<std::string>());
    }
    return SetBuildList(std::move(paths), path);
}

Status SceneManager::SetBuildList(std::vector<std::string> scenePaths, const std::string& listName) {
    for (std::size_t i = 0; i < scenePaths.size(); ++i) {
        std::error_code error;
        // The error_code overload returns false instead of throwing when the path cannot be
        // examined.
        if (!std::filesystem::is_regular_file(engine_.assets().FullPath(scenePaths[i]), error)) {
            return Status::Failure(listName + ": scenes[" + std::to_string(i) + "]: no file " +
                                   Quote(scenePaths[i]));
        }
    }
    // Reached only when every file was found, so a bad list leaves the old one in place.
    buildList_ = std::move(scenePaths);
    return Status::Ok();
}

std::string SceneManager::GetScenePathByBuildIndex(int index) const {
    if (index < 0 || index >= sceneCountInBuildSettings()) return "";
    return buildList_[static_cast<std::size_t>(index)];
}

std::string SceneManager::SceneNameFromPath(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

int SceneManager::GetBuildIndexByName(const std::string& name) const {
    return IndexByName(buildList_, name);
}

int SceneManager::ResolveBuildIndex(const std::string& nameOrIndex) const {
    return ResolveBuildIndex(buildList_, nameOrIndex);
}

// The first match wins when two folders hold scenes with the same file name.
int SceneManager::IndexByName(const std::vector<std::string>& scenePaths, const std::string& name) {
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < scenePaths.size(); ++i) {
        if (SceneNameFromPath(scenePaths[i]) == name) return static_cast<int>(i);
    }
    return -1;
}

// Text that is a number throughout is taken as an index and not tried as a name: with three scenes
// "2" gives 2 and "7" gives -1. For "Level2" the parse stops at the "L", so it is looked up by
// name.
int SceneManager::ResolveBuildIndex(const std::vector<std::string>& scenePaths,
                                    const std::string& nameOrIndex) {
    char* end = nullptr;
    const long index = std::strtol(nameOrIndex.c_str(), &end, 10);
    // Empty text also leaves `end` at the terminator, so it has to be ruled out before it passes
    // for index 0.
    if (!nameOrIndex.empty() && end && *end == '\0') {
        return index >= 0 && index < static_cast<long>(scenePaths.size()) ? static_cast<int>(index) : -1;
    }
    return IndexByName(scenePaths, nameOrIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Error("Scene with build index {} is not in the build list", buildIndex);
        return nullptr;
    }
    // A copy, which the worker captures by value, so a later change of the build list does not
    // affect it.
    const std::string path = buildList_[static_cast<std::size_t>(buildIndex)];
    auto load = std::make_unique<PendingLoad>();
    load->scene = std::make_unique<Scene>(SceneNameFromPath(path), path, buildIndex);
    Assets& assets = engine_.assets();
    // Points at the scene itself, which stays at the same address when its owning pointer is moved
    // into the queue.
    Scene* scene = load->scene.get();
    // The worker logs into the lines of the thread whose engine it builds for.
    load->building = std::async(std::launch::async, [path, scene, &assets, log = Log::CurrentContext()] {
        Log::ContextScope logScope(log);
        return BuildSceneFromDocument(path, *scene, assets);
    });
    return Begin(std::move(load));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = GetBuildIndexByName(name);
    if (index < 0) {
        Log::Error("Scene '{}' is not in the build list", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, SceneBuilder build) {
    auto load = std::make_unique<PendingLoad>();
    load->scene = std::make_unique<Scene>(std::move(name), "", -1);
    load->build = std::move(build);
    return Begin(std::move(load));
}

std::shared_ptr<AsyncOperation> SceneManager::Begin(std::unique_ptr<PendingLoad> load) {
    // Taken before the move, which leaves `load` empty.
    auto operation = load->operation;
    pending_.push_back(std::move(load));
    return operation;
}

void SceneManager::ProcessPendingLoad() {
    while (!pending_.empty()) {
        PendingLoad& load = *pending_.front();
        if (!load.built) {
            Status built = Status::Ok();
            if (load.build) {
                load.build(*load.scene);
            } else {
                // A wait of zero seconds only asks whether the worker has finished. If not, the
                // method returns, and later loads stay queued behind this one even if they are
                // ready.
                if (!waitForBuilds &&
                    load.building.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                    return;
                }
                built = load.building.get();
            }
            if (!built) {
                Log::Error("{}", built.Reason());
                load.operation->error_ = built.Reason();
                load.operation->done_ = true;
                // Destroys the load with its partly built scene, so `load` must not be used after
                // this; the loop goes on to the next request.
                pending_.pop_front();  // the active scene stays
                continue;
            }
            load.built = true;
            load.operation->progress_ = 0.9f;
        }
        // A load held back here also holds back those queued after it.
        if (!load.operation->allowSceneActivation) return;
        // Taken off the queue before activation, so a sceneLoaded handler that requests another
        // load finds this one gone.
        std::unique_ptr<PendingLoad> ready = std::move(pending_.front());
        pending_.pop_front();
        Activate(std::move(ready->scene));
        ready->operation->progress_ = 1.0f;
        // Set after Activate, so a finished operation means the new scene has already come to
        // life.
        ready->operation->done_ = true;
        return;  // at most one switch per frame
    }
}

// The old scene is destroyed before the new one comes to life, so the two are not live together.
// active_ is switched in between, so code that runs as objects wake up gets the new scene from
// GetActiveScene. The survivors are not touched.
void SceneManager::Activate(std::unique_ptr<Scene> scene) {
    World& world = engine_.world();
    world.DestroySceneNow(*active_);
    active_ = std::move(scene);
    world.BringSceneToLife(*active_);
    sceneLoaded.Raise(*active_);
}

Status SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        return Status::Failure("no scene with build index " + std::to_string(buildIndex));
    }
    return LoadDocumentNow(buildList_[static_cast<std::size_t>(buildIndex)], buildIndex);
}

// Builds on the calling thread and bypasses the queue, so loads already pending stay there and can
// still replace this scene later. On failure the local scene is discarded before anything was
// switched.
Status SceneManager::LoadDocumentNow(const std::string& path, int buildIndex) {
    auto scene = std::make_unique<Scene>(SceneNameFromPath(path), path, buildIndex);
    if (Status s = BuildSceneFromDocument(path, *scene, engine_.assets()); !s) {
        Log::Error("{}", s.Reason());
        return s;
    }
    Activate(std::move(scene));
    return Status::Ok();
}

Status SceneManager::LoadSceneNow(std::string name, SceneBuilder build) {
    auto scene = std::make_unique<Scene>(std::move(name), "", -1);
    // Without a builder the new scene is activated empty.
    if (build) build(*scene);
    Activate(std::move(scene));
    return Status::Ok();
}

}  // namespace luvora
