// A level played headless in its own engine, fed by an input script.
#include "game/autoplay/LevelRun.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputState.h"
#include "game/autoplay/MazeProgress.h"
#include "game/levels/LevelDescription.h"
#include "game/levels/Maze.h"
#include "game/play/GravityChangerObjectMovement.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "physics/Collider.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace luvora::autoplay {

namespace {

// Plays a level in a private engine, driven by scripted input instead of a player, and reports how
// it ended. The LevelRun constructor makes a temporary data folder, starts the engine, installs
// its own input state and loads the scene; a failure on the way is left in the status. Step then
// runs one frame at a time and records the first win, while RunUntil and RunToOutcome repeat it.
// Snapshot reads the live scene, and PlayScript wraps the whole sequence in one call. Just one
// engine may exist on a thread, so a run refuses to start beside another.
constexpr const char* kBuildListPath = "content/build.json";
// Beyond the countdown: the last win check may still be waiting when the time runs out.
constexpr double kOutcomeGraceSeconds = 1.0;

// mkdtemp replaces the six X characters in place and creates the folder, so each run gets its own.
// An empty string means failure.
std::string MakeTempFolder(const std::string& parent = "") {
    const std::filesystem::path folder =
        parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    std::string pattern = (folder / "luvora-run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first, because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

EngineOptions RunEngineOptions(const std::string& projectRoot, const std::string& dataPath,
                               bool logToFile = false) {
    EngineOptions options;
    options.projectRoot = projectRoot;
    options.dataPath = dataPath;
    options.logToFile = logToFile;
    return options;
}

// The error code overload keeps a failed removal from throwing, which matters because the LevelRun
// destructor gets here. An empty path means there is no folder to remove.
void RemoveFolder(const std::string& path) {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

bool BuildEntry::isLevel() const {
    return IsLevelPath(path);
}

// The result points into scenes, so it is valid as long as that vector is not changed. An unknown
// name gives null.
const BuildEntry* BuildList::Find(const std::string& nameOrIndex) const {
    std::vector<std::string> paths;
    for (const BuildEntry& entry : scenes) paths.push_back(entry.path);
    const int index = SceneManager::ResolveBuildIndex(paths, nameOrIndex);
    return index < 0 ? nullptr : &scenes[static_cast<std::size_t>(index)];
}

std::vector<BuildEntry> BuildList::levels() const {
    std::vector<BuildEntry> found;
    for (const BuildEntry& entry : scenes) {
        if (entry.isLevel()) found.push_back(entry);
    }
    return found;
}

// Starts a short-lived engine just to read the list. The inner scope destroys that engine before
// its data folder is removed.
BuildList ReadBuildList(const std::string& projectRoot) {
    BuildList list;
    if (Engine::TryCurrent()) {
        list.status = Status::Failure("another engine is running on this thread");
        return list;
    }
    ScopedLogCapture quiet(true, LogCaptureScope::Thread);
    const std::string dataPath = MakeTempFolder();
    {
        Engine engine(RunEngineOptions(projectRoot, dataPath));
        list.projectRoot = engine.projectRoot();
        SceneManager& scenes = engine.scenes();
        list.status = scenes.LoadBuildList(kBuildListPath);
        if (list.status) {
            for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
                const std::string path = scenes.GetScenePathByBuildIndex(i);
                list.scenes.push_back({i, SceneManager::SceneNameFromPath(path), path});
            }
        }
    }
    RemoveFolder(dataPath);
    return list;
}

/// Feeds the script's due events into the run's own input state, then begins the state's
/// frame: what the headless game's script feed and platform do each frame, in that order.
class LevelRun::Feed : public EngineSystem {
public:
    // Each frame advances the script by this same fixed time, so a run does not depend on the real
    // clock.
    Feed(InputScript script, double seconds) : player(std::move(script)), seconds_(seconds) {}
    void PollInput() override {
        player.Feed(state, seconds_);
        state.BeginFrame(static_cast<float>(seconds_));
    }

    InputScriptPlayer player;
    InputState state;
    InputState* previous = nullptr;

private:
    double seconds_;
};

// The steps build on each other: log capture starts first so that it covers the preparation, the
// folder is filled before the engine opens it, and scene parameters are set before the scene
// loads.
LevelRun::LevelRun(const std::string& scene, InputScript script, LevelRunOptions options) {
    if (Engine::TryCurrent()) {
        status_ = Status::Failure("another engine is running on this thread");
        return;
    }
    if (options.quiet) capture_ = std::make_unique<ScopedLogCapture>(true, LogCaptureScope::Thread);
    dataPath_ = MakeTempFolder(options.dataParent);
    if (dataPath_.empty()) {
        status_ = Status::Failure("cannot make a temporary data folder");
        return;
    }
    if (options.prepareData) {
        if (Status prepared = options.prepareData(dataPath_); !prepared) {
            status_ = std::move(prepared);
            Release();
            return;
        }
    }
    engine_ = std::make_unique<Engine>(RunEngineOptions(options.projectRoot, dataPath_, options.logToFile));
    for (const auto& [key, value] : options.sceneParameters) engine_->assets().SetSceneParameter(key, value);
    // The frame time must be read before the script is moved into the feed; a script without one
    // keeps the default.
    if (script.frameSeconds > 0.0) frameSeconds_ = script.frameSeconds;
    feed_ = std::make_unique<Feed>(std::move(script), frameSeconds_);
    // The replaced input state is remembered so that Release can put it back.
    feed_->previous = Input::SetState(&feed_->state);
    engine_->AddSystem(*feed_);

    SceneManager& scenes = engine_->scenes();
    status_ = scenes.LoadBuildList(kBuildListPath);
    if (!status_) {
        Release();
        return;
    }
    const int index = scenes.ResolveBuildIndex(scene);
    // The build list is tried first, and a name ending in .json that is not in it is loaded as a
    // document.
    if (index >= 0) {
        status_ = scenes.LoadSceneNow(index);
    } else if (EndsWith(scene, ".json")) {
        status_ = scenes.LoadDocumentNow(scene);
    } else {
        status_ = Status::Failure("no scene " + Quote(scene) + " in the build list");
    }
    if (!status_) {
        Release();
        return;
    }
    LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    TImeManager* timer = TImeManager::instance.Get();
    if (!outcome || !timer) {
        status_ =
            Status::Failure("scene " + Quote(scene) + " is not a level: it has no goal or no countdown");
        Release();
        return;
    }
    // Copied once after loading, so later calls need not look the managers up for these values.
    timeLimit_ = timer->LevelTime;
    exclusiveLimit_ = outcome->ExclusiveWinTImeInSec;
    checkSeconds_ = outcome->UIDisplayTime;
    totalBalls_ = outcome->TotalBall;
}

// The capture is dropped last so that it also covers what the engine logs while shutting down.
LevelRun::~LevelRun() {
    Release();
    capture_.reset();
}

// The order matters: the engine must forget the feed, and the global input must stop pointing at
// the feed's state, before the feed is destroyed. The engine goes before its data folder. Each
// step copes with parts that were not made, so this works after a failed start and again in the
// destructor.
void LevelRun::Release() {
    if (engine_ && feed_) engine_->RemoveSystem(*feed_);
    if (feed_) Input::SetState(feed_->previous);
    engine_.reset();
    feed_.reset();
    RemoveFolder(dataPath_);
    dataPath_.clear();
}

// A win outranks a loss when both are flagged.
bool LevelRun::lost() const {
    const LevelCompleteManager* outcome = ok() ? LevelCompleteManager::Instance.Get() : nullptr;
    return outcome && outcome->IsLoosed && !won();
}

// Needs a started run, since the engine is used unchecked; RunUntil tests that first. The win's
// times are stored once, on the first frame that shows it, and later frames leave them alone.
void LevelRun::Step() {
    engine_->RunFrame(frameSeconds_);
    seconds_ = feed_->player.time();
    if (!winSeconds_) {
        const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
        if (outcome && outcome->IsWon) {
            winSeconds_ = seconds_;
            const TImeManager* timer = TImeManager::instance.Get();
            winPlayingTime_ = timer ? timer->GetCurrentUserPlayingFromTime() : 0.0f;
        }
    }
}

void LevelRun::RunUntil(double seconds) {
    if (!ok()) return;
    // Half a frame of slack: the frame clock is a sum of frame times.
    while (seconds_ + 0.5 * frameSeconds_ < seconds && !won() && !lost()) Step();
}

void LevelRun::RunToOutcome(double maxSeconds) {
    // Zero or less selects the level's own limit: a 60 second countdown with a 2 second check
    // gives 60 + 2 + 1 = 63 seconds.
    if (maxSeconds <= 0.0) maxSeconds = timeLimit_ + checkSeconds_ + kOutcomeGraceSeconds;
    RunUntil(maxSeconds);
}

LevelSnapshot LevelRun::Snapshot() const {
    LevelSnapshot snapshot;
    if (!ok()) return snapshot;
    snapshot.seconds = seconds_;
    snapshot.won = won();
    snapshot.lost = lost();
    snapshot.totalBalls = totalBalls_;
    if (const TImeManager* timer = TImeManager::instance.Get()) {
        // After a win the stored time is reported, not the timer's present value.
        snapshot.playingTime = won() ? winPlayingTime_ : timer->GetCurrentUserPlayingFromTime();
    }
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    if (outcome) snapshot.ballsInGoal = outcome->CurrentBall;
    if (const auto* control = FindObjectOfType<GravityChangerObjectMovement>()) {
        snapshot.sideDegrees = control->targetAngle;
    }
    const luvora::Maze* maze = FindObjectOfType<luvora::Maze>();
    // Balls and goal are given in the maze's own space, so their coordinates stay comparable when
    // the maze is moved or turned. Without a maze they stay in world space.
    auto local = [&](glm::vec3 world) {
        return maze ? maze->transform().InverseTransformPoint(world) : world;
    };
    for (Collider* collider : FindObjectsOfType<Collider>()) {
        // A ball may carry more than one collider; count its object once.
        GameObject& ball = collider->gameObject();
        if (!ball.CompareTag("Ball") || collider != ball.GetComponent<Collider>()) continue;
        snapshot.balls.push_back(local(ball.transform().position()));
    }
    if (outcome) snapshot.goal = local(outcome->transform().position());
    return snapshot;
}

std::optional<MazeLayout> LevelRun::Maze() const {
    if (!ok()) return std::nullopt;
    const luvora::Maze* maze = FindObjectOfType<luvora::Maze>();
    if (!maze) return std::nullopt;
    return MazeLayout::Of(*maze);
}

// Lines exist just for quiet runs, because the capture is not made otherwise.
std::vector<std::string> LevelRun::LogLines() const {
    return capture_ ? capture_->Sink().Texts() : std::vector<std::string>{};
}

RunReport PlayScript(const std::string& scene, const InputScript& script, const LevelRunOptions& options,
                     double maxSeconds) {
    RunReport report;
    LevelRun run(scene, script, options);
    report.status = run.status();
    // A run that could not start returns its reason in the status, with the other fields at their
    // defaults.
    if (!run.ok()) return report;
    run.RunToOutcome(maxSeconds);
    report.won = run.won();
    report.lost = run.lost();
    report.seconds = run.seconds();
    report.playingTime = run.won() ? run.winPlayingTime() : run.Snapshot().playingTime;
    report.exclusiveLimit = run.exclusiveLimit();
    report.timeLimit = run.timeLimit();
    return report;
}

}  // namespace luvora::autoplay
