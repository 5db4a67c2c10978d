// Solving the level the game was asked to autoplay, and saying how the play ended.
#include "game/autoplay/Autoplay.h"

#include "engine/Log.h"
#include "game/autoplay/LevelSolver.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"

namespace luvora::autoplay {

// Finds a winning play for a level and later judges how playing it went. FindAutoplayScript runs
// the solver on an evaluator for the level and returns the winning drags as an input script with
// the times of the win, or nothing if the level cannot be run or no win is found.
// ReportAutoplayOutcome then reads the running level's managers and turns the result into an exit
// code.
std::optional<AutoplayScript> FindAutoplayScript(const std::string& scene, const std::string& projectRoot,
                                                 double budgetSeconds) {
    const std::string name = scene.empty() ? "0" : scene;
    LevelRunOptions runOptions;
    runOptions.projectRoot = projectRoot;
    LevelRunEvaluator evaluator(name, runOptions);
    if (!evaluator.status()) {
        Log::Error("Autoplay: cannot play \"{}\": {}", name, evaluator.status().Reason());
        return std::nullopt;
    }
    Log::Info("Autoplay: searching drags that win {} (at most {:.0f} s)", name, budgetSeconds);
    SolverOptions options;
    options.budgetSeconds = budgetSeconds;
    // Refinement is off, so the search settles for a win without spending budget on improving it.
    options.refine = false;
    const SolveResult result = SolveLevel(evaluator, options);
    if (!result.won) {
        Log::Error("Autoplay: found no drags that win {} ({} plays in {:.1f} s)", name, result.evaluations,
                   result.seconds);
        return std::nullopt;
    }
    Log::Info("Autoplay: {} drags win {} at {:.2f} s of playing time ({} plays in {:.1f} s)",
              result.plan.drags.size(), name, result.evaluation.playingTime, result.evaluations,
              result.seconds);
    return AutoplayScript{name, ScriptOf(result), result.evaluation.winSeconds,
                          result.evaluation.playingTime};
}

int ReportAutoplayOutcome(const AutoplayScript& played) {
    const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    // Read from the live manager, so call this before the level is unloaded; with no manager the
    // play counts as not won.
    if (outcome && outcome->IsWon) {
        const TImeManager* timer = TImeManager::instance.Get();
        Log::Info("Autoplay: {} won at {:.2f} s of playing time", played.scene,
                  timer ? timer->GetCurrentUserPlayingFromTime() : 0.0f);
        return 0;
    }
    Log::Error("Autoplay: {} NOT won", played.scene);
    return 1;
}

}  // namespace luvora::autoplay
