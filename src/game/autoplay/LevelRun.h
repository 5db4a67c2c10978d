// One headless play of a level from an input script, in an engine of its own.
#pragma once

#include "common/Status.h"
#include "engine/input/InputScript.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {
class Engine;
class ScopedLogCapture;
}  // namespace luvora

namespace luvora::autoplay {

struct MazeLayout;

/// One scene of the build list.
struct BuildEntry {
    int index = -1;
    std::string name;  ///< file name without folder and extension
    std::string path;  ///< from the project root
    /// A level: its document lies under content/levels/.
    bool isLevel() const;
};

/// The build list (content/build.json) and the project folder it was read from.
struct BuildList {
    std::string projectRoot;
    std::vector<BuildEntry> scenes;
    Status status = Status::Ok();  ///< why the list could not be read, when it could not

    /// The scene named `nameOrIndex` (a scene name or a build index), or none.
    const BuildEntry* Find(const std::string& nameOrIndex) const;
    std::vector<BuildEntry> levels() const;
};

/// Reads the build list of the project at `projectRoot` ("" = the folder the engine finds).
/// Starts and ends an engine of its own, so no other may be running on the calling thread.
BuildList ReadBuildList(const std::string& projectRoot = "");

struct LevelRunOptions {
    std::string projectRoot;  ///< "" = the folder the engine finds
    bool quiet = true;        ///< keep the run's log off the console (it is still collected)
    bool logToFile = false;   ///< also write the log to luvora.log in the run's data folder, as the game does
    /// Where the run's temporary data folder is made; "" = the system's temporary folder.
    std::string dataParent;
    /// Scene parameters set on the run's engine before the scene loads (which generated maze a
    /// "generatedMaze" document builds, for example).
    std::map<std::string, std::string> sceneParameters;
    /// Fills the fresh data folder before the engine starts (a profile with the endless
    /// choices to play with, for example); an error stops the run.
    std::function<Status(const std::string& dataPath)> prepareData;
};

/// What a run shows of its level at one moment.
struct LevelSnapshot {
    double seconds = 0.0;      ///< frame clock since the level started (what the script runs on)
    float playingTime = 0.0f;  ///< the countdown's playing time
    bool won = false;
    bool lost = false;
    int ballsInGoal = 0;
    int totalBalls = 0;
    float sideDegrees = 180.0f;    ///< the side the gravity changer is heading for
    std::vector<glm::vec3> balls;  ///< ball positions in the maze's frame (the world's without a maze)
    glm::vec3 goal{0.0f};          ///< the goal's position in the same frame
};

/// Loads a scene into a fresh engine with an empty temporary data folder and plays an input
/// script into it through the input state the game reads, frame by frame on the script's clock
/// (1/60 s when it names none), as `luvora --headless --input` does. A run refuses to start while
/// another engine exists on its thread; runs on different threads play side by side, each in
/// its own engine with its own input, physics and log.
class LevelRun {
public:
    /// `scene`: a build-list scene (name or index) or a scene document path (from the project
    /// root, ending in .json) outside the build list.
    LevelRun(const std::string& scene, InputScript script, LevelRunOptions options = {});
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    /// Whether the level started; when it could not (the reason says why), its engine is gone
    /// and nothing else does anything.
    const Status& status() const { return status_; }
    bool ok() const { return status_.IsOk(); }

    /// Runs frames until the frame clock reaches `seconds` or the level is won or lost.
    void RunUntil(double seconds);
    /// Runs until the level is won or lost, at most until `maxSeconds` (0 = until the
    /// countdown has run out and a last win check could have ended).
    void RunToOutcome(double maxSeconds = 0.0);

    bool won() const { return winSeconds_.has_value(); }
    bool lost() const;
    /// Frame clock at the end of the frame the win was paid in.
    std::optional<double> winSeconds() const { return winSeconds_; }
    /// The countdown's playing time when the win was paid (the figure exclusive wins are judged by).
    float winPlayingTime() const { return winPlayingTime_; }
    double seconds() const { return seconds_; }
    double frameSeconds() const { return frameSeconds_; }

    /// The level's figures: countdown, exclusive-win limit, the wait of the win check, balls.
    float timeLimit() const { return timeLimit_; }
    float exclusiveLimit() const { return exclusiveLimit_; }
    float checkSeconds() const { return checkSeconds_; }
    int totalBalls() const { return totalBalls_; }

    LevelSnapshot Snapshot() const;
    /// The ring maze of the level as it stands now, if it has one.
    std::optional<MazeLayout> Maze() const;
    /// Every line the run logged.
    std::vector<std::string> LogLines() const;

private:
    class Feed;
    void Step();
    /// Ends the engine and removes the data folder.
    void Release();

    std::unique_ptr<ScopedLogCapture> capture_;
    std::string dataPath_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Feed> feed_;
    Status status_ = Status::Ok();
    double frameSeconds_ = 1.0 / 60.0;
    double seconds_ = 0.0;
    std::optional<double> winSeconds_;
    float winPlayingTime_ = 0.0f;
    float timeLimit_ = 0.0f;
    float exclusiveLimit_ = 0.0f;
    float checkSeconds_ = 0.0f;
    int totalBalls_ = 0;
};

/// How one play of a script ended.
struct RunReport {
    Status status = Status::Ok();  ///< why the level could not be started, when it could not
    bool won = false;
    bool lost = false;
    double seconds = 0.0;      ///< frame clock when the run stopped (the win's frame when won)
    float playingTime = 0.0f;  ///< the countdown's playing time then
    float exclusiveLimit = 0.0f;
    float timeLimit = 0.0f;
};

/// Plays `script` on `scene` until the level is won or lost (or `maxSeconds`, see RunToOutcome).
RunReport PlayScript(const std::string& scene, const InputScript& script, const LevelRunOptions& options = {},
                     double maxSeconds = 0.0);

}  // namespace luvora::autoplay
