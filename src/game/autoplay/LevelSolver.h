// The autoplayer: searches drag sequences that win a level, then makes the win faster.
#pragma once

#include "game/autoplay/DragPlan.h"
#include "game/autoplay/LevelRun.h"
#include "game/autoplay/PlanPool.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora::autoplay {

/// How a plan played out, as the search judges it.
struct Evaluation {
    bool won = false;
    bool lost = false;
    double winSeconds = 0.0;   ///< frame clock of the win
    float playingTime = 0.0f;  ///< the countdown's playing time at the win (what the search shortens)
    int ballsInGoal = 0;
    int totalBalls = 0;
    double distanceLeft = 0.0;  ///< metres the balls still have to roll to the goal, summed
    /// The state coarsely (ball positions to a few centimetres, the gravity changer's side), so
    /// that plans ending in the same place count once.
    std::vector<int> signature;
};

/// Plays plans from the level's start. Physics cannot be rewound, so every plan is played
/// from the beginning; a plan played twice ends the same way.
class PlanEvaluator {
public:
    virtual ~PlanEvaluator() = default;
    /// Plays `plan` and looks at the level at `seconds` (or at the win or loss before). With
    /// `awaitCheck`, a level whose balls are all in the goal then is played on, without input,
    /// until its win check has decided.
    virtual Evaluation Evaluate(const DragPlan& plan, double seconds, bool awaitCheck) = 0;
    virtual double timeLimit() const = 0;     ///< seconds on the countdown
    virtual double checkSeconds() const = 0;  ///< the wait between the last ball in and the win
    /// True when Evaluate may run on several threads at once; then the solver plays its
    /// candidates on a pool.
    virtual bool concurrent() const { return false; }
};

/// Plays plans on a real level through LevelRun.
class LevelRunEvaluator : public PlanEvaluator {
public:
    LevelRunEvaluator(std::string scene, LevelRunOptions options = {});
    /// Whether the level can be played; the reason when it cannot.
    const Status& status() const { return status_; }

    /// Each play runs in an engine of its own, so plays on different threads run side by side.
    Evaluation Evaluate(const DragPlan& plan, double seconds, bool awaitCheck) override;
    double timeLimit() const override { return timeLimit_; }
    double checkSeconds() const override { return checkSeconds_; }
    bool concurrent() const override { return true; }
    double exclusiveLimit() const { return exclusiveLimit_; }

private:
    std::string scene_;
    LevelRunOptions options_;
    Status status_ = Status::Ok();
    double timeLimit_ = 0.0;
    double checkSeconds_ = 0.0;
    double exclusiveLimit_ = 0.0;
};

/// One pass of the beam search: a choice every `segmentSeconds` among the eight sides or
/// keeping the current one, the best `beamWidth` plans kept after each choice.
struct SearchRound {
    double segmentSeconds = 1.25;
    int beamWidth = 8;
};

struct SolverOptions {
    double budgetSeconds = 60.0;  ///< wall-clock time for the whole solve; 0 = no limit
    /// Plans played at most; 0 = no limit. Counted as a search playing one plan after another
    /// would count them, so the same budget finds the same plan on any number of threads.
    int maxEvaluations = 0;
    /// Threads that play candidates when the evaluator allows it: 0 = one per core, 1 = the
    /// calling thread alone. Ignored when `pool` is given.
    int threads = 0;
    /// A pool shared with other solves (levels checked side by side); none = one of its own.
    std::shared_ptr<PlanPool> pool;
    /// Tried in order until one wins.
    std::vector<SearchRound> rounds = {{1.25, 8}, {0.75, 10}, {2.0, 12}};
    int firstDragMs = 100;  ///< the earliest touch-down
    bool refine = true;     ///< after the first win, shorten it while the budget lasts
    /// Weight of one ball in the goal against metres still to roll.
    double ballInGoalMetres = 3.0;
    /// Called with a line of news now and then (rounds, wins, improvements).
    std::function<void(const std::string&)> progress;
};

struct SolveResult {
    bool won = false;
    DragPlan plan;                 ///< the fastest win found (drags after the win removed)
    Evaluation evaluation;         ///< of `plan`
    int evaluations = 0;           ///< plans played
    double seconds = 0.0;          ///< wall-clock time spent
    double firstWinSeconds = 0.0;  ///< wall-clock time until the first win
};

/// Searches a winning plan: beam search rounds until one wins, then (with `refine`) drops,
/// moves and turns single drags while that wins sooner, and goes on with the other rounds while
/// the budget lasts, keeping the fastest win. `seed`, a plan that may win, is played first: a
/// win is the time to beat, refined first (without `refine` it is simply the result).
/// Candidates are played in batches on the pool and judged in the order a one-thread search
/// plays them, so the result depends on the plays budget, never on the thread count.
SolveResult SolveLevel(PlanEvaluator& evaluator, const SolverOptions& options,
                       const DragPlan* seed = nullptr);

/// The solver with its options and one pool of threads, kept for any number of solves (the
/// levels of a check): what SolveLevel does, without making a pool for every level.
class LevelSolver {
public:
    explicit LevelSolver(SolverOptions options = {});
    SolveResult Solve(PlanEvaluator& evaluator, const DragPlan* seed = nullptr) const;
    const SolverOptions& options() const { return options_; }

private:
    SolverOptions options_;
};

/// The plan as a script on the plan clock.
inline InputScript ScriptOf(const SolveResult& result) {
    return ToInputScript(result.plan);
}

}  // namespace luvora::autoplay
