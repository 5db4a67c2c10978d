// The engine's set-up and its frame, in the order every component relies on.
#include "engine/Engine.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace luvora {

namespace {
Engine* g_current = nullptr;

/// The folder that holds content/build.json: $LUVORA_ROOT, else the first match upwards from
/// the working folder.
std::string FindProjectRoot() {
    if (const char* root = std::getenv("LUVORA_ROOT"); root && *root) return root;
    std::error_code error;
    for (auto folder = std::filesystem::current_path(error); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "content" / "build.json", error)) return folder.string();
        if (folder == folder.parent_path()) break;
    }
    return std::filesystem::current_path(error).string();
}
}  // namespace

Engine::Engine(EngineOptions options)
    : projectRoot_(options.projectRoot.empty() ? FindProjectRoot() : options.projectRoot),
      random_(options.seed),
      previous_(g_current) {
    g_current = this;
    app_.persistentDataPath = options.dataPath.empty() ? DefaultDataFolder() : options.dataPath;
    while (app_.persistentDataPath.size() > 1 && app_.persistentDataPath.back() == '/') {
        app_.persistentDataPath.pop_back();
    }
    if (!EnsureFolder(app_.persistentDataPath)) {
        Log::Error("Cannot create the data folder {}", app_.persistentDataPath);
    } else if (options.logToFile) {
        auto file = std::make_shared<FileSink>(app_.persistentDataPath + "/luvora.log");
        if (file->IsOpen()) {
            fileLog_ = file;
            Log::AddSink(fileLog_);
        }
    }
    assets_ = std::make_unique<Assets>(projectRoot_);
    settings_ = std::make_unique<SettingsStore>(app_.persistentDataPath + "/settings.json");
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Scenes go first: their OnDestroy hooks may still use the engine.
    if (scenes_) {
        world_.DestroySceneNow(scenes_->GetActiveScene());
        world_.DestroySceneNow(scenes_->survivors());
    }
    routines_.Sweep();
    scenes_.reset();
    // Extensions may still remove themselves from the systems list.
    while (!extensions_.empty()) extensions_.pop_back();
    if (fileLog_) Log::RemoveSink(fileLog_);
    g_current = previous_;
}

Engine& Engine::Current() {
    LUVORA_ASSERT(g_current != nullptr, "no engine is running");
    // Most often a component constructor: the scene loader builds scenes on a worker thread.
    LUVORA_ASSERT(std::this_thread::get_id() == g_current->thread_,
                  "the engine is used off its thread (a component constructor? use Awake)");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::AddSystem(EngineSystem& system) { systems_.push_back(&system); }
void Engine::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

std::shared_ptr<void>& Engine::Extension(std::type_index type) {
    for (auto& [key, value] : extensions_) {
        if (key == type) return value;
    }
    return extensions_.emplace_back(type, nullptr).second;
}

void Engine::RunFrame(double realSeconds) {
    routines_.currentFrame = clock_.frameCount();
    for (EngineSystem* system : systems_) system->PollInput();
    clock_.BeginFrame(realSeconds);
    world_.RunStarts();
    for (int step = 0; step < clock_.FixedStepsDue(); ++step) {
        clock_.inFixedStep = true;
        world_.RunFixedUpdate();
        for (EngineSystem* system : systems_) system->FixedStep(Clock::kFixedDeltaTime);
        clock_.inFixedStep = false;
    }
    world_.RunUpdate();
    routines_.Tick();
    tweens_.Update(clock_.deltaTime(), clock_.unscaledDeltaTime());
    world_.RunLateUpdate();
    mainThread_.Drain();
    for (EngineSystem* system : systems_) system->Render();
    world_.DestroyPending();
    scenes_->ProcessPendingLoad();
    routines_.Sweep();  // frames of routines that ended or were stopped this frame
    clock_.EndFrame();
    routines_.currentFrame = clock_.frameCount();
}

GameObject* CreateGameObject(std::string name, GameObject* parent) {
    return Engine::Current().scenes().GetActiveScene().CreateObject(std::move(name), parent);
}

void Destroy(GameObject* object) {
    if (object && object->IsAlive()) Engine::Current().world().Destroy(*object);
}

void Destroy(Component* component) {
    if (component && component->IsAlive()) Engine::Current().world().Destroy(*component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (Transform* parent = root->transform().parent()) root = &parent->gameObject();
    SceneManager& scenes = Engine::Current().scenes();
    Scene* from = root->scene();
    if (!from || from == &scenes.survivors()) return;
    scenes.survivors().AdoptRoot(from->ReleaseRoot(*root));
}

}  // namespace luvora
