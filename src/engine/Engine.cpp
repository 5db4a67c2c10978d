// The engine's set-up and its frame, in the order every component relies on.
#include "engine/Engine.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ui/ScreenMarkers.h"
#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace luvora {

namespace {
// Each engine runs on one thread and is the current engine of that thread only, so engines on
// different threads never see each other.
thread_local Engine* t_current = nullptr;

}  // namespace

ContentSearch FindContentRoot(const std::string& rootVariable, const std::string& workingFolder,
                              const std::string& executable) {
    namespace fs = std::filesystem;
    ContentSearch search;
    std::error_code error;
    const auto holdsContent = [&](const fs::path& folder) {
        search.looked.push_back(folder.string());
        if (!fs::exists(folder / "content" / "build.json", error)) return false;
        search.root = folder.string();
        search.found = true;
        return true;
    };
    // A root the player named is the only place looked at: finding another copy would hide the typo.
    if (!rootVariable.empty()) {
        if (!holdsContent(rootVariable)) search.root = rootVariable;
        return search;
    }
    for (fs::path folder = workingFolder; !folder.empty(); folder = folder.parent_path()) {
        if (holdsContent(folder)) return search;
        if (folder == folder.parent_path()) break;
    }
    // Beside the executable: the source tree above a build folder, or an installed prefix
    // (<prefix>/bin/luvora with <prefix>/share/luvora/content).
    if (!executable.empty()) {
        for (fs::path folder = fs::path(executable).parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            if (holdsContent(folder) || holdsContent(folder / "share" / "luvora")) return search;
            if (folder == folder.parent_path()) break;
        }
    }
    search.root = workingFolder;
    return search;
}

ContentSearch FindContentRoot() {
    std::error_code error;
    const char* root = std::getenv("LUVORA_ROOT");
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return FindContentRoot(root ? root : "", std::filesystem::current_path(error).string(),
                           error ? std::string() : executable.string());
}

std::string ContentSearch::Problem() const {
    if (found) return {};
    std::string text = "Cannot find the game's content/build.json; looked in";
    for (std::size_t i = 0; i < looked.size(); ++i) text += (i ? ", " : " ") + looked[i];
    return text + " (set LUVORA_ROOT to the folder that holds content/)";
}

Engine::Engine(EngineOptions options)
    : contentSearch_(options.projectRoot.empty() ? FindContentRoot()
                                                 : ContentSearch{options.projectRoot, true, {}}),
      projectRoot_(contentSearch_.root),
      random_(options.seed),
      previous_(t_current) {
    t_current = this;
    UiFocus::Set(nullptr, false);  // keys have not been used in this engine yet
    ScreenMarkers::Clear();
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
    t_current = previous_;
}

Engine& Engine::Current() {
    // Engines are current on their own thread only: from any other there is none.
    LUVORA_ASSERT(t_current != nullptr,
                  "no engine runs on this thread (an engine used off its thread, e.g. from a component "
                  "constructor on the scene loader's worker? use Awake)");
    // Most often a component constructor: the scene loader builds scenes on a worker thread.
    LUVORA_ASSERT(std::this_thread::get_id() == t_current->thread_,
                  "the engine is used off its thread (a component constructor? use Awake)");
    return *t_current;
}

Engine* Engine::TryCurrent() {
    return t_current;
}

Engine::Detached::Detached() : saved_(t_current) {
    t_current = nullptr;
}

Engine::Detached::~Detached() {
    LUVORA_ASSERT(t_current == nullptr, "an engine made while detached is still running");
    t_current = saved_;
}

void Engine::AddSystem(EngineSystem& system) {
    LUVORA_ASSERT(std::find(systems_.begin(), systems_.end(), &system) == systems_.end(),
                  "a system added to the engine twice would take two turns a frame");
    systems_.push_back(&system);
}
void Engine::RemoveSystem(EngineSystem& system) {
    std::erase(systems_, &system);
}

std::shared_ptr<void>& Engine::Extension(std::type_index type) {
    for (auto& [key, value] : extensions_) {
        if (key == type) return value;
    }
    return extensions_.emplace_back(type, nullptr).second;
}

void Engine::RunFrame(double realSeconds) {
    LUVORA_ASSERT(std::this_thread::get_id() == thread_, "a frame run off the engine's own thread");
    LUVORA_ASSERT(t_current == this, "a frame run while another engine is current on this thread");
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
