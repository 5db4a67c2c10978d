// The engine: owns clock, world, scenes, routines, tweens and services, and runs the frame.
#pragma once

#include "engine/Application.h"
#include "engine/Assert.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/TweenManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

namespace luvora {

/// A part of the platform or physics that takes its turn in the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    /// One fixed step of `seconds` game time, after every FixedUpdate of that step.
    virtual void FixedStep(double /*seconds*/) {}
    virtual void Render() {}
};

/// Where the game's content/ (with assets/ beside it) was looked for, and found.
struct ContentSearch {
    std::string root;  ///< the folder found; when not found, the best guess
    bool found = false;
    std::vector<std::string> looked;  ///< every folder tried, in order
    /// One line naming every folder tried; empty when found.
    std::string Problem() const;
};

/// Looks for the folder holding content/build.json: only `rootVariable` when set (LUVORA_ROOT);
/// else the working folder and its parents, then the executable's folder and its parents, each
/// also as <folder>/share/luvora (an installed prefix).
ContentSearch FindContentRoot(const std::string& rootVariable, const std::string& workingFolder,
                              const std::string& executable);
/// The same for this process: $LUVORA_ROOT, the working folder and /proc/self/exe.
ContentSearch FindContentRoot();

struct EngineOptions {
    std::string projectRoot;     ///< folder holding content/ and assets/; "" = search for it
    std::string dataPath;        ///< persistent data folder; "" = DefaultDataFolder()
    std::uint32_t seed = 12345;  ///< seed of the game's random numbers
    bool logToFile = true;       ///< also write the log to luvora.log in the data folder
};

/// One running game. Creating it makes it the current engine of the calling thread for the
/// static facades; engines on other threads run side by side, each with its own state.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of the calling thread.
    static Engine& Current();
    static Engine* TryCurrent();

    /// Makes no engine current while it lives, and the one before current again afterwards, so
    /// that a tool can run engines of its own beside a standing one (autoplay searching while the
    /// window shows that it does). The standing engine must run no frame meanwhile.
    class Detached {
    public:
        Detached();
        ~Detached();
        Detached(const Detached&) = delete;
        Detached& operator=(const Detached&) = delete;

    private:
        Engine* saved_;
    };

    /// Runs one frame that took `realSeconds`, in the engine's fixed frame order.
    void RunFrame(double realSeconds);

    Clock& clock() { return clock_; }
    World& world() { return world_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() {
        LUVORA_ASSERT(scenes_ != nullptr,
                      "the scene manager used before the engine made it or after it went");
        return *scenes_;
    }
    TweenManager& tweens() { return tweens_; }
    ApplicationState& app() { return app_; }
    SettingsStore& settings() {
        LUVORA_ASSERT(settings_ != nullptr, "the settings store used before the engine made it");
        return *settings_;
    }
    RandomSource& random() { return random_; }
    Assets& assets() {
        LUVORA_ASSERT(assets_ != nullptr, "the assets used before the engine made them");
        return *assets_;
    }
    MainThreadQueue& mainThread() { return mainThread_; }
    const std::string& projectRoot() const { return projectRoot_; }
    /// How projectRoot() was found (given in the options counts as found).
    const ContentSearch& contentSearch() const { return contentSearch_; }

    /// Systems are not owned; remove them before destroying them.
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);

    /// A per-engine service of a layer above the engine (the physics world), by its type;
    /// empty until that layer makes it. Destroyed after the scenes, while the engine still runs.
    std::shared_ptr<void>& Extension(std::type_index type);

private:
    ContentSearch contentSearch_;
    std::string projectRoot_;
    Clock clock_;
    RoutineScheduler routines_{clock_};
    World world_{routines_};
    TweenManager tweens_;
    ApplicationState app_;
    RandomSource random_;
    MainThreadQueue mainThread_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> extensions_;
    std::shared_ptr<LogSink> fileLog_;
    Engine* previous_ = nullptr;
    std::thread::id thread_ = std::this_thread::get_id();  ///< the one thread that runs the frame
};

/// Creates an empty object in the active scene (or under `parent`).
GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
/// Destroys an object with its children and components at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Keeps an object (its whole root) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

/// Every live component of type T in the running scenes (active ones unless asked), into
/// `found` (cleared first): a caller may keep its capacity from frame to frame.
template <typename T>
void FindObjectsOfType(std::vector<T*>& found, bool includeInactive = false) {
    found.clear();
    for (Scene* scene : Engine::Current().scenes().LiveScenes()) {
        if (!scene) continue;
        for (const auto& root : scene->roots()) root->GetComponentsInChildren(found, includeInactive);
    }
}

/// Every live component of type T in the running scenes (active ones unless asked).
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    FindObjectsOfType(found, includeInactive);
    return found;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace luvora
