// Beam search over drags, replaying every plan from the start, then a local search for speed.
#include "game/autoplay/LevelSolver.h"

#include "game/autoplay/MazeProgress.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace luvora::autoplay {

namespace {

constexpr double kLostScore = -1e12;
constexpr double kWonScore = 1e9;
constexpr float kSignatureMetres = 0.03f;
// Choices later than this before the countdown ends cannot win any more.
constexpr double kLastChoiceMarginSeconds = 0.5;

double Score(const Evaluation& e, double ballWeight) {
    if (e.lost) return kLostScore;
    if (e.won) return kWonScore - e.playingTime;
    return ballWeight * e.ballsInGoal - e.distanceLeft;
}

/// Drops drags that change nothing: those onto the side already chosen, and those that start
/// at or after `endMs` (the win has been paid by then).
DragPlan Normalised(const DragPlan& plan, int endMs) {
    DragPlan out;
    int side = kStartSide;
    for (const Drag& drag : plan.drags) {
        if (drag.atMs >= endMs) break;
        if (drag.side == side) continue;
        out.drags.push_back(drag);
        side = drag.side;
    }
    return out;
}

/// Drags from this time on are never fed before the win.
int WinEndMs(const Evaluation& e) {
    return static_cast<int>(std::ceil(e.winSeconds * 1000.0));
}

bool Spaced(const DragPlan& plan, int firstMs) {
    for (std::size_t i = 0; i < plan.drags.size(); ++i) {
        const int earliest = i == 0 ? firstMs : plan.drags[i - 1].atMs + kDragSpacingMs;
        if (plan.drags[i].atMs < earliest) return false;
    }
    return true;
}

class Solver {
public:
    Solver(PlanEvaluator& evaluator, const SolverOptions& options)
        : evaluator_(evaluator), options_(options), start_(std::chrono::steady_clock::now()) {}

    SolveResult Run(const DragPlan* seed) {
        if (seed) {
            auto e = Play(*seed, evaluator_.timeLimit() + evaluator_.checkSeconds(), true);
            if (e && e->won) {
                Say(fmt::format("the given plan wins at {:.2f} s", e->playingTime));
                if (!options_.refine) return Finish();
                Refine(result_.plan, result_.evaluation);
            }
        }
        // Each round searches afresh; with refinement every round's first win is shortened, as
        // another way into the maze may end faster.
        for (std::size_t i = 0; i < options_.rounds.size() && !Exhausted(); ++i) {
            auto win = BeamRound(options_.rounds[i], static_cast<int>(i) + 1);
            if (!win) continue;
            if (!options_.refine) break;
            Refine(win->plan, win->evaluation);
        }
        return Finish();
    }

private:
    struct Node {
        DragPlan plan;
        Evaluation evaluation;
        double score = 0.0;
    };

    SolveResult Finish() {
        result_.seconds = Elapsed();
        return result_;
    }
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool Exhausted() const {
        if (options_.maxEvaluations > 0 && result_.evaluations >= options_.maxEvaluations) return true;
        return options_.budgetSeconds > 0.0 && Elapsed() >= options_.budgetSeconds;
    }
    void Say(const std::string& line) const {
        if (options_.progress) options_.progress(line);
    }

    /// Plays a plan unless the budget is spent; keeps the fastest win.
    std::optional<Evaluation> Play(const DragPlan& plan, double seconds, bool awaitCheck) {
        if (Exhausted()) return std::nullopt;
        ++result_.evaluations;
        Evaluation e = evaluator_.Evaluate(plan, seconds, awaitCheck);
        if (e.won && (!result_.won || e.playingTime < result_.evaluation.playingTime)) {
            if (!result_.won) result_.firstWinSeconds = Elapsed();
            result_.won = true;
            result_.plan = Normalised(plan, WinEndMs(e));
            result_.evaluation = e;
        }
        return e;
    }

    /// The fastest win at the first depth where any plan wins, if the round gets that far.
    std::optional<Node> BeamRound(const SearchRound& round, int number) {
        const int segmentMs =
            std::max(kDragSpacingMs, static_cast<int>(std::lround(round.segmentSeconds * 1000.0)));
        const int width = std::max(1, round.beamWidth);
        const double lastChoice =
            evaluator_.timeLimit() - evaluator_.checkSeconds() - kLastChoiceMarginSeconds;
        Say(fmt::format("round {}: a choice every {:.2f} s, {} plans kept", number, segmentMs / 1000.0,
                        width));
        std::vector<Node> beam{Node{}};
        for (int depth = 0;; ++depth) {
            const int choiceMs = options_.firstDragMs + depth * segmentMs;
            if (choiceMs / 1000.0 > lastChoice) return std::nullopt;
            const double horizon = (choiceMs + segmentMs) / 1000.0;
            std::vector<Node> children;
            for (const Node& node : beam) {
                for (int side = -1; side < kSides; ++side) {
                    if (side == node.plan.finalSide()) continue;  // the same as keeping it
                    Node child{node.plan, {}, 0.0};
                    if (side >= 0) child.plan.drags.push_back({choiceMs, side});
                    auto e = Play(child.plan, horizon, true);
                    if (!e) return std::nullopt;
                    child.evaluation = std::move(*e);
                    child.score = Score(child.evaluation, options_.ballInGoalMetres);
                    children.push_back(std::move(child));
                }
            }
            const Node* fastest = nullptr;
            for (const Node& child : children) {
                if (child.evaluation.won &&
                    (!fastest || child.evaluation.playingTime < fastest->evaluation.playingTime))
                    fastest = &child;
            }
            if (fastest) {
                Say(fmt::format("round {}: won at {:.2f} s after {} plays, {:.1f} s", number,
                                fastest->evaluation.playingTime, result_.evaluations, Elapsed()));
                Node win = *fastest;
                win.plan = Normalised(win.plan, WinEndMs(win.evaluation));
                return win;
            }
            std::stable_sort(children.begin(), children.end(), [](const Node& a, const Node& b) {
                if (a.score != b.score) return a.score > b.score;
                return a.plan.drags.size() < b.plan.drags.size();
            });
            beam.clear();
            std::set<std::vector<int>> seen;
            for (Node& child : children) {
                if (child.evaluation.lost) continue;
                if (!seen.insert(child.evaluation.signature).second) continue;
                beam.push_back(std::move(child));
                if (static_cast<int>(beam.size()) >= width) break;
            }
            if (beam.empty()) return std::nullopt;
            const Evaluation& lead = beam.front().evaluation;
            Say(fmt::format("round {} at {:.2f} s: {}/{} balls in, {:.2f} m to go", number, horizon,
                            lead.ballsInGoal, lead.totalBalls, lead.distanceLeft));
        }
    }

    /// Plans near `plan`, the likeliest gains first: a drag fewer, the rest earlier, one drag
    /// moved, one drag turned by 45 degrees.
    std::vector<DragPlan> Neighbours(const DragPlan& plan) const {
        std::vector<DragPlan> out;
        const std::size_t n = plan.drags.size();
        auto keep = [&](DragPlan candidate) {
            if (Spaced(candidate, options_.firstDragMs) && candidate != plan)
                out.push_back(std::move(candidate));
        };
        for (std::size_t i = 0; i < n; ++i) {
            DragPlan fewer = plan;
            fewer.drags.erase(fewer.drags.begin() + static_cast<std::ptrdiff_t>(i));
            keep(Normalised(fewer, 1 << 30));
        }
        for (int shift : {1000, 500, 250, 100, 50}) {
            for (std::size_t i = 0; i < n; ++i) {
                DragPlan earlier = plan;
                for (std::size_t j = i; j < n; ++j) earlier.drags[j].atMs -= shift;
                keep(earlier);
            }
        }
        for (int shift : {-250, 250, -100, 100, -50, 50}) {
            for (std::size_t i = 0; i < n; ++i) {
                DragPlan moved = plan;
                moved.drags[i].atMs += shift;
                keep(moved);
            }
        }
        for (int turn : {-1, 1}) {
            for (std::size_t i = 0; i < n; ++i) {
                DragPlan turned = plan;
                turned.drags[i].side = (turned.drags[i].side + turn + kSides) % kSides;
                keep(Normalised(turned, 1 << 30));
            }
        }
        return out;
    }

    /// First-improvement local search from a winning plan until no neighbour wins sooner.
    void Refine(DragPlan plan, Evaluation evaluation) {
        bool improved = true;
        while (improved && !Exhausted()) {
            improved = false;
            for (const DragPlan& candidate : Neighbours(plan)) {
                // Only a win before the current one counts, so the play can stop there.
                auto e = Play(candidate, evaluation.winSeconds, false);
                if (!e) return;
                if (e->won && e->playingTime < evaluation.playingTime) {
                    plan = Normalised(candidate, WinEndMs(*e));
                    evaluation = std::move(*e);
                    Say(fmt::format("faster: {:.2f} s with {} drags after {} plays", evaluation.playingTime,
                                    plan.drags.size(), result_.evaluations));
                    improved = true;
                    break;
                }
            }
        }
    }

    PlanEvaluator& evaluator_;
    const SolverOptions& options_;
    std::chrono::steady_clock::time_point start_;
    SolveResult result_;
};

}  // namespace

LevelRunEvaluator::LevelRunEvaluator(std::string scene, LevelRunOptions options)
    : scene_(std::move(scene)), options_(std::move(options)) {
    LevelRun probe(scene_, InputScript{}, options_);
    error_ = probe.error();
    timeLimit_ = probe.timeLimit();
    checkSeconds_ = probe.checkSeconds();
    exclusiveLimit_ = probe.exclusiveLimit();
}

Evaluation LevelRunEvaluator::Evaluate(const DragPlan& plan, double seconds, bool awaitCheck) {
    Evaluation e;
    LevelRun run(scene_, ToInputScript(plan), options_);
    if (!run.ok()) {
        e.lost = true;
        return e;
    }
    run.RunUntil(seconds);
    if (awaitCheck && !run.won() && !run.lost()) {
        const LevelSnapshot now = run.Snapshot();
        if (now.totalBalls > 0 && now.ballsInGoal >= now.totalBalls) {
            run.RunUntil(seconds + checkSeconds_ + 0.25);
        }
    }
    const LevelSnapshot s = run.Snapshot();
    e.won = s.won;
    e.lost = s.lost;
    e.winSeconds = run.winSeconds().value_or(0.0);
    e.playingTime = s.playingTime;
    e.ballsInGoal = s.ballsInGoal;
    e.totalBalls = s.totalBalls;
    const std::optional<MazeLayout> layout = run.Maze();
    std::optional<MazeProgress> progress;
    if (layout) progress.emplace(*layout);
    for (const glm::vec3& ball : s.balls) {
        const glm::vec2 flat(ball.x, ball.z);
        e.distanceLeft +=
            progress ? progress->DistanceLeft(flat) : glm::length(flat - glm::vec2(s.goal.x, s.goal.z));
        e.signature.push_back(static_cast<int>(std::lround(ball.x / kSignatureMetres)));
        e.signature.push_back(static_cast<int>(std::lround(ball.z / kSignatureMetres)));
    }
    e.signature.push_back(SideOfDegrees(s.sideDegrees));
    return e;
}

SolveResult SolveLevel(PlanEvaluator& evaluator, const SolverOptions& options, const DragPlan* seed) {
    return Solver(evaluator, options).Run(seed);
}

}  // namespace luvora::autoplay
