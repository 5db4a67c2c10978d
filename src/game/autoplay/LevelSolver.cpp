// Beam search over drags, replaying every plan from the start, then a local search for speed.
#include "game/autoplay/LevelSolver.h"

#include "engine/DecodedFileCache.h"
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
        : evaluator_(evaluator), options_(options), start_(std::chrono::steady_clock::now()) {
        if (!evaluator_.concurrent()) return;
        if (options_.pool) {
            pool_ = options_.pool;
        } else if (options_.threads != 1) {
            pool_ = std::make_shared<PlanPool>(options_.threads);
        }
    }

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
    /// A plan to play and how far.
    struct Request {
        const DragPlan* plan;
        double seconds;
        bool awaitCheck;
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

    /// Candidates played at once: one per pool thread, so that few plays run past the one a
    /// local search stops at.
    std::size_t BatchSize() const { return pool_ ? static_cast<std::size_t>(pool_->size()) : 1; }

    /// Plays the requests, in order, as far as the budget allows, on the pool when there is
    /// one. Returns the evaluations of the first plays (all of them unless the budget ran
    /// out); none is counted yet: Count them in order, up to the last one the search looks at.
    std::vector<Evaluation> PlayBatch(const std::vector<Request>& requests) {
        if (Exhausted()) return {};
        std::size_t allowed = requests.size();
        if (options_.maxEvaluations > 0) {
            allowed =
                std::min(allowed, static_cast<std::size_t>(options_.maxEvaluations - result_.evaluations));
        }
        std::vector<Evaluation> out(allowed);
        auto play = [&](std::size_t i) {
            out[i] = evaluator_.Evaluate(*requests[i].plan, requests[i].seconds, requests[i].awaitCheck);
        };
        if (pool_ && allowed > 1) {
            // Against the clock, the clock is read between rounds of one play per thread.
            const std::size_t step = options_.budgetSeconds > 0.0 ? BatchSize() : allowed;
            for (std::size_t first = 0; first < allowed; first += step) {
                if (first > 0 && Elapsed() >= options_.budgetSeconds) {
                    out.resize(first);
                    break;
                }
                pool_->Run(std::min(step, allowed - first), [&](std::size_t i) { play(first + i); });
            }
            return out;
        }
        for (std::size_t i = 0; i < allowed; ++i) {
            // One thread looks at the clock before every play.
            if (i > 0 && options_.budgetSeconds > 0.0 && Elapsed() >= options_.budgetSeconds) {
                out.resize(i);
                break;
            }
            play(i);
        }
        return out;
    }

    /// Counts a play of `plan` that came out as `e`; keeps the fastest win.
    void Count(const DragPlan& plan, const Evaluation& e) {
        ++result_.evaluations;
        if (e.won && (!result_.won || e.playingTime < result_.evaluation.playingTime)) {
            if (!result_.won) result_.firstWinSeconds = Elapsed();
            result_.won = true;
            result_.plan = Normalised(plan, WinEndMs(e));
            result_.evaluation = e;
        }
    }

    /// Plays one plan unless the budget is spent; keeps the fastest win.
    std::optional<Evaluation> Play(const DragPlan& plan, double seconds, bool awaitCheck) {
        std::vector<Evaluation> played = PlayBatch({Request{&plan, seconds, awaitCheck}});
        if (played.empty()) return std::nullopt;
        Count(plan, played.front());
        return std::move(played.front());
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
                    children.push_back(std::move(child));
                }
            }
            // Every child of this depth is independent of the others: all are played at once.
            std::vector<Request> requests;
            requests.reserve(children.size());
            for (const Node& child : children) requests.push_back({&child.plan, horizon, true});
            std::vector<Evaluation> played = PlayBatch(requests);
            for (std::size_t i = 0; i < children.size(); ++i) {
                if (i >= played.size()) return std::nullopt;
                Node& child = children[i];
                Count(child.plan, played[i]);
                child.evaluation = std::move(played[i]);
                child.score = Score(child.evaluation, options_.ballInGoalMetres);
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
    /// Neighbours are played a batch at a time; those after the first that wins sooner are
    /// thrown away uncounted, as a one-thread search would never have played them.
    void Refine(DragPlan plan, Evaluation evaluation) {
        bool improved = true;
        while (improved && !Exhausted()) {
            improved = false;
            const std::vector<DragPlan> candidates = Neighbours(plan);
            for (std::size_t first = 0; first < candidates.size() && !improved; first += BatchSize()) {
                const std::size_t end = std::min(candidates.size(), first + BatchSize());
                // Only a win before the current one counts, so the plays can stop there.
                std::vector<Request> requests;
                for (std::size_t i = first; i < end; ++i) {
                    requests.push_back({&candidates[i], evaluation.winSeconds, false});
                }
                std::vector<Evaluation> played = PlayBatch(requests);
                for (std::size_t i = 0; i < played.size(); ++i) {
                    const DragPlan& candidate = candidates[first + i];
                    Count(candidate, played[i]);
                    if (played[i].won && played[i].playingTime < evaluation.playingTime) {
                        plan = Normalised(candidate, WinEndMs(played[i]));
                        evaluation = std::move(played[i]);
                        Say(fmt::format("faster: {:.2f} s with {} drags after {} plays",
                                        evaluation.playingTime, plan.drags.size(), result_.evaluations));
                        improved = true;
                        break;
                    }
                }
                if (!improved && played.size() < requests.size()) return;  // the budget is spent
            }
        }
    }

    PlanEvaluator& evaluator_;
    const SolverOptions& options_;
    std::chrono::steady_clock::time_point start_;
    std::shared_ptr<PlanPool> pool_;  // none: plans are played on the calling thread
    SolveResult result_;
};

}  // namespace

LevelRunEvaluator::LevelRunEvaluator(std::string scene, LevelRunOptions options)
    : scene_(std::move(scene)), options_(std::move(options)) {
    // Every play starts an engine that loads the level's textures and sounds: decode them once.
    DecodedFiles::SetKept(true);
    LevelRun probe(scene_, InputScript{}, options_);
    status_ = probe.status();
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

LevelSolver::LevelSolver(SolverOptions options) : options_(std::move(options)) {
    if (!options_.pool && options_.threads != 1) options_.pool = std::make_shared<PlanPool>(options_.threads);
}

SolveResult LevelSolver::Solve(PlanEvaluator& evaluator, const DragPlan* seed) const {
    return SolveLevel(evaluator, options_, seed);
}

}  // namespace luvora::autoplay
