// The search on a pretend level that is cheap to play, and one real solve of a tiny level.
#include "game/autoplay/LevelSolver.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace luvora::autoplay {
namespace {

/// A pretend level with one ball: it is in the goal once the gravity changer has stood on each
/// side of `route` in turn for `holdMs` without a break; a drag takes hold on its first move.
/// The win is paid `checkSeconds` later; the countdown ends at `limitSeconds`.
class RouteLevel : public PlanEvaluator {
public:
    RouteLevel(std::vector<int> route, double limitSeconds)
        : route_(std::move(route)), limit_(limitSeconds) {}

    Evaluation Evaluate(const DragPlan& plan, double seconds, bool awaitCheck) override {
        ++plays;
        Evaluation e;
        e.totalBalls = 1;
        const int endMs = static_cast<int>(seconds * 1000.0 + 0.5);
        const int limitMs = static_cast<int>(limit_ * 1000.0);
        std::size_t stage = 0, next = 0;
        int held = 0, side = kStartSide, inAt = -1, t = 0;
        for (;; t += 10) {
            while (next < plan.drags.size() && plan.drags[next].atMs + kMoveMs <= t)
                side = plan.drags[next++].side;
            if (inAt >= 0 && t >= inAt + 2000) {
                e.won = true;
                e.winSeconds = t / 1000.0;
                e.playingTime = static_cast<float>(e.winSeconds);
                break;
            }
            if (t >= limitMs) {
                e.lost = true;
                break;
            }
            if (t >= endMs && !(awaitCheck && inAt >= 0)) break;
            if (stage < route_.size()) {
                held = side == route_[stage] ? held + 10 : 0;
                if (held >= kHoldMs) {
                    ++stage;
                    held = 0;
                    if (stage == route_.size()) inAt = t;
                }
            }
        }
        e.ballsInGoal = inAt >= 0 ? 1 : 0;
        e.distanceLeft = static_cast<double>(route_.size() - stage) - held / static_cast<double>(kHoldMs);
        e.signature = {static_cast<int>(stage), held / 100, side};
        return e;
    }
    double timeLimit() const override { return limit_; }
    double checkSeconds() const override { return 2.0; }
    bool concurrent() const override { return parallel; }

    static constexpr int kHoldMs = 800;
    std::atomic<int> plays = 0;
    bool parallel = false;  ///< let the solver play it on a pool

private:
    std::vector<int> route_;
    double limit_;
};

SolverOptions Quick() {
    SolverOptions options;
    options.budgetSeconds = 0.0;  // the pretend level is counted in plays, not seconds
    return options;
}

TEST(LevelSolver, WinsByARouteOfSidesAndThenWinsSooner) {
    RouteLevel level({2, 0, 6}, 30.0);
    SolverOptions firstWin = Quick();
    firstWin.refine = false;
    const SolveResult found = SolveLevel(level, firstWin);
    ASSERT_TRUE(found.won);
    EXPECT_EQ(found.evaluations, level.plays);

    const SolveResult refined = SolveLevel(level, Quick());
    ASSERT_TRUE(refined.won);
    EXPECT_LT(refined.evaluation.playingTime, found.evaluation.playingTime);
    // Three holds of 0.8 s after the first drag takes hold, then the 2 s check: nothing can be faster.
    EXPECT_GE(refined.evaluation.playingTime, 0.1f + 0.02f + 3 * 0.8f + 2.0f - 0.011f);
    // The plan it hands back wins, and as fast, when played on its own from the start.
    const Evaluation again = level.Evaluate(refined.plan, level.timeLimit(), true);
    EXPECT_TRUE(again.won);
    EXPECT_EQ(again.playingTime, refined.evaluation.playingTime);
    for (std::size_t i = 1; i < refined.plan.drags.size(); ++i) {
        EXPECT_GE(refined.plan.drags[i].atMs - refined.plan.drags[i - 1].atMs, kDragSpacingMs);
        EXPECT_NE(refined.plan.drags[i].side, refined.plan.drags[i - 1].side);
    }
}

TEST(LevelSolver, StopsWhenItsBudgetIsSpent) {
    RouteLevel level({2, 0, 6}, 30.0);
    SolverOptions options = Quick();
    options.maxEvaluations = 10;  // not even two choices deep
    const SolveResult result = SolveLevel(level, options);
    EXPECT_FALSE(result.won);
    EXPECT_EQ(result.evaluations, 10);
    EXPECT_EQ(level.plays, 10);

    options = SolverOptions{};
    options.budgetSeconds = 0.05;
    for (const bool parallel : {false, true}) {
        level.parallel = parallel;
        options.threads = parallel ? 4 : 1;
        const auto start = std::chrono::steady_clock::now();
        SolveLevel(level, options);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    }
}

TEST(LevelSolver, ALevelThatCannotBeWonInTimeIsNotWon) {
    RouteLevel level({2, 0, 6, 2, 0, 6}, 4.0);  // 4.8 s of holds before a 4 s countdown ends
    const SolveResult result = SolveLevel(level, Quick());
    EXPECT_FALSE(result.won);
    EXPECT_GT(result.evaluations, 0);
    EXPECT_TRUE(result.plan.drags.empty());
}

TEST(LevelSolver, AGivenWinningPlanIsTheTimeToBeat) {
    RouteLevel level({2, 0, 6}, 30.0);
    const DragPlan slow{{{1000, 2}, {3000, 0}, {5000, 6}}};
    const float slowTime = level.Evaluate(slow, 30.0, true).playingTime;
    SolverOptions options = Quick();
    options.maxEvaluations = 1;  // only the given plan is played
    const SolveResult kept = SolveLevel(level, options, &slow);
    ASSERT_TRUE(kept.won);
    EXPECT_EQ(kept.plan, slow);
    EXPECT_EQ(kept.evaluation.playingTime, slowTime);

    const SolveResult faster = SolveLevel(level, Quick(), &slow);
    ASSERT_TRUE(faster.won);
    EXPECT_LT(faster.evaluation.playingTime, slowTime);

    const DragPlan losing{{{1000, 6}}};  // wins nothing: the search starts from scratch
    EXPECT_TRUE(SolveLevel(level, Quick(), &losing).won);
}

// The pool plays candidates ahead of the search; what it finds must not depend on that, for
// budgets that end inside a batch, between batches and inside the local search.
TEST(LevelSolver, APoolOfThreadsFindsWhatOneThreadFinds) {
    for (const int budget : {0, 9, 10, 37, 80, 151}) {
        SCOPED_TRACE(budget);
        RouteLevel alone({2, 0, 6}, 30.0);
        RouteLevel shared({2, 0, 6}, 30.0);
        shared.parallel = true;
        SolverOptions options = Quick();
        options.maxEvaluations = budget;
        options.threads = 1;
        const SolveResult one = SolveLevel(alone, options);
        options.threads = 4;
        const SolveResult four = SolveLevel(shared, options);
        EXPECT_EQ(one.won, four.won);
        EXPECT_EQ(one.plan, four.plan);
        EXPECT_EQ(one.evaluation.playingTime, four.evaluation.playingTime);
        EXPECT_EQ(one.evaluations, four.evaluations);
        if (budget > 0) {
            EXPECT_EQ(four.evaluations, budget);
        }
        EXPECT_GE(shared.plays, alone.plays);  // plays past a faster neighbour are not counted
        // A solver kept for several levels plays them on its one pool, to the same plan.
        const LevelSolver solver(options);
        RouteLevel again({2, 0, 6}, 30.0);
        again.parallel = true;
        EXPECT_EQ(solver.Solve(again).plan, one.plan);
        EXPECT_EQ(solver.Solve(again).plan, one.plan);
    }
}

TEST(LevelSolver, WinsATinyRealLevelWithinItsBudget) {
    LevelRunOptions runOptions;
    runOptions.projectRoot = testing::HeadlessGame::SourceDir();
    LevelRunEvaluator level("tests/fixtures/autoplay/TinyLevel.json", runOptions);
    ASSERT_TRUE(level.status().IsOk()) << level.status().Reason();
    SolverOptions options;
    options.budgetSeconds = 20.0;
    options.rounds = {{1.25, 2}};
    options.refine = false;
    const SolveResult result = SolveLevel(level, options);
    ASSERT_TRUE(result.won) << result.evaluations << " plays in " << result.seconds << " s";
    EXPECT_LE(result.evaluation.playingTime, level.exclusiveLimit());
    // The script it writes wins when played back from the start.
    const RunReport replay =
        PlayScript("tests/fixtures/autoplay/TinyLevel.json", ScriptOf(result), runOptions);
    EXPECT_TRUE(replay.won);
    EXPECT_EQ(replay.playingTime, result.evaluation.playingTime);
}

}  // namespace
}  // namespace luvora::autoplay
