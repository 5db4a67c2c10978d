// luvora-levels: proves every level of the build list can be won. `check` searches a winning
// drag sequence for each level and writes it beside the level; `replay` plays the written ones.
#include "GeneratedCheck.h"
#include "LevelTable.h"
#include "engine/FileSystem.h"
#include "engine/input/InputScript.h"
#include "game/autoplay/LevelRun.h"
#include "game/autoplay/LevelSolver.h"
#include "game/autoplay/PlanPool.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace luvora::autoplay;
using luvora::levels::LevelRow;

/// content/levels/Level_01.json -> content/levels/Level_01.win.jsonl
std::string ScriptPathOf(const BuildEntry& level) {
    std::string path = level.path;
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
    return path + ".win.jsonl";
}

std::string InRoot(const BuildList& list, const std::string& path) {
    return (std::filesystem::path(list.projectRoot) / path).string();
}

/// The levels to work on: the one named, or every level of the build list.
std::optional<std::vector<BuildEntry>> Chosen(const BuildList& list, const std::string& name) {
    if (!list.status) {
        std::fprintf(stderr, "luvora-levels: %s\n", list.status.Reason().c_str());
        return std::nullopt;
    }
    if (name.empty()) return list.levels();
    const BuildEntry* entry = list.Find(name);
    if (!entry) {
        std::fprintf(stderr, "luvora-levels: no scene \"%s\" in the build list\n", name.c_str());
        return std::nullopt;
    }
    return std::vector<BuildEntry>{*entry};
}

std::string FormatLine(const std::string& name, bool won, const std::string& time, float limit,
                       const std::string& note) {
    return fmt::format("{:<12} {:<8} {:<14} exclusive limit {:3.0f} s{}{}\n", name, won ? "won" : "NOT WON",
                       time, limit, note.empty() ? "" : "  ", note);
}

std::string Seconds(float seconds) {
    return fmt::format("{:.2f} s", seconds);
}

/// The committed script of a level, if there is one that reads.
std::optional<luvora::InputScript> LoadScript(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    luvora::InputScript script;
    if (const luvora::Status read = luvora::InputScript::Load(path, script); !read) {
        std::fprintf(stderr, "luvora-levels: %s\n", read.Reason().c_str());
        return std::nullopt;
    }
    return script;
}

/// What checking or replaying one level printed, whether it passed and its best winning time.
struct LevelOutcome {
    std::string line;
    bool ok = false;
    std::optional<float> best;
};

/// Runs `work(i)` for i below `count` on `jobs` threads and hands each outcome to `done` in
/// order as soon as it and those before it are finished (levels print in build-list order).
void InOrderOnThreads(std::size_t count, int jobs, const std::function<LevelOutcome(std::size_t)>& work,
                      const std::function<void(std::size_t, const LevelOutcome&)>& done) {
    std::vector<std::optional<LevelOutcome>> outcomes(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            LevelOutcome outcome = work(i);
            std::lock_guard lock(mutex);
            outcomes[i] = std::move(outcome);
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const std::size_t parallel = std::min<std::size_t>(count, static_cast<std::size_t>(std::max(jobs, 1)));
    for (std::size_t i = 0; i < parallel; ++i) threads.emplace_back(worker);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return outcomes[i].has_value(); });
        const LevelOutcome outcome = *outcomes[i];
        lock.unlock();
        done(i, outcome);
    }
    for (std::thread& thread : threads) thread.join();
}

/// A won level whose exclusive limit is too tight for its best time fails with the reason.
LevelOutcome WithLimitRule(const std::string& name, LevelOutcome outcome, float exclusiveLimit) {
    if (!outcome.ok || !outcome.best) return outcome;
    if (auto problem = luvora::levels::LimitProblem(exclusiveLimit, *outcome.best)) {
        outcome.line = FormatLine(name, true, Seconds(*outcome.best), exclusiveLimit, *problem);
        outcome.ok = false;
    }
    return outcome;
}

/// Plays the committed script of one level.
LevelOutcome ReplayLevel(const BuildList& list, const BuildEntry& level) {
    const std::string path = ScriptPathOf(level);
    const auto script = LoadScript(InRoot(list, path));
    if (!script) return {FormatLine(level.name, false, "-", 0.0f, "no script " + path), false, std::nullopt};
    LevelRunOptions options;
    options.projectRoot = list.projectRoot;
    const RunReport report = PlayScript(level.name, *script, options);
    if (!report.status)
        return {FormatLine(level.name, false, "-", 0.0f, report.status.Reason()), false, std::nullopt};
    LevelOutcome outcome{
        FormatLine(level.name, report.won, report.won ? Seconds(report.playingTime) : "-",
                   report.exclusiveLimit, report.won ? "" : (report.lost ? "time ran out" : "still playing")),
        report.won, report.won ? std::optional<float>(report.playingTime) : std::nullopt};
    return WithLimitRule(level.name, outcome, report.exclusiveLimit);
}

int JobsOrCores(int jobs) {
    return jobs > 0 ? jobs : PlanPool::CoreCount();
}

int Replay(const std::string& name, int jobs) {
    const BuildList list = ReadBuildList();
    const auto levels = Chosen(list, name);
    if (!levels) return 1;
    bool all = !levels->empty();
    InOrderOnThreads(
        levels->size(), JobsOrCores(jobs), [&](std::size_t i) { return ReplayLevel(list, (*levels)[i]); },
        [&](std::size_t, const LevelOutcome& outcome) {
            std::fputs(outcome.line.c_str(), stdout);
            std::fflush(stdout);
            all = all && outcome.ok;
        });
    return all ? 0 : 1;
}

struct CheckOptions {
    std::string level;
    double budget = 60.0;
    int plays = 0;  // plays per level; 0 = the seconds budget decides
    int jobs = 0;   // threads; 0 = one per core
    bool fresh = false;
    bool verbose = false;
};

/// Searches a win for one level and writes it when it beats the committed script. Runs on a
/// thread of its own, beside the other levels; its plays go to the shared pool.
LevelOutcome CheckLevel(const BuildList& list, const BuildEntry& level, const CheckOptions& check,
                        const std::shared_ptr<PlanPool>& pool, std::mutex& errors) {
    LevelRunOptions runOptions;
    runOptions.projectRoot = list.projectRoot;
    LevelRunEvaluator evaluator(level.name, runOptions);
    if (!evaluator.status())
        return {FormatLine(level.name, false, "-", 0.0f, evaluator.status().Reason()), false, std::nullopt};
    // A committed script that still wins is the time to beat, and the search starts from it.
    const std::string path = ScriptPathOf(level);
    std::optional<float> committed;
    std::optional<DragPlan> seed;
    if (!check.fresh) {
        if (const auto script = LoadScript(InRoot(list, path))) {
            const RunReport report = PlayScript(level.name, *script, runOptions);
            if (report.won) {
                committed = report.playingTime;
                seed = DragPlanFromScript(*script);
            }
        }
    }
    SolverOptions options;
    // A plays budget gives the same scripts however many threads play them; the clock does not.
    options.budgetSeconds = check.plays > 0 ? 0.0 : check.budget;
    options.maxEvaluations = check.plays;
    options.pool = pool;
    if (check.verbose) {
        options.progress = [&](const std::string& line) {
            std::lock_guard lock(errors);
            std::fprintf(stderr, "  %s: %s\n", level.name.c_str(), line.c_str());
        };
    }
    const SolveResult result = SolveLevel(evaluator, options, seed ? &*seed : nullptr);
    const std::string effort = fmt::format("[{:.1f} s, {} plays]", result.seconds, result.evaluations);
    const auto limit = static_cast<float>(evaluator.exclusiveLimit());
    if (!result.won && !committed)
        return {FormatLine(level.name, false, "-", limit, effort), false, std::nullopt};
    const bool better = result.won && (!committed || result.evaluation.playingTime < *committed);
    if (!better) {
        return WithLimitRule(
            level.name,
            {FormatLine(level.name, true, Seconds(*committed), limit, effort + " kept " + path), true,
             committed},
            limit);
    }
    // The file, read back, must win exactly as the search saw it.
    const std::string text = ScriptOf(result).ToText();
    luvora::InputScript written;
    if (const luvora::Status read = luvora::InputScript::Parse(text, path, written); !read) {
        return {FormatLine(level.name, false, "-", 0.0f, read.Reason()), false, std::nullopt};
    }
    const RunReport replay = PlayScript(level.name, written, runOptions);
    if (!replay.won || replay.playingTime != result.evaluation.playingTime) {
        return {FormatLine(level.name, false, "-", limit,
                           fmt::format("the found plan ({:.2f} s) does not replay the same",
                                       result.evaluation.playingTime)),
                false, std::nullopt};
    }
    LevelOutcome outcome = WithLimitRule(level.name,
                                         {FormatLine(level.name, true, Seconds(result.evaluation.playingTime),
                                                     limit, effort + " wrote " + path),
                                          true, result.evaluation.playingTime},
                                         limit);
    if (const luvora::Status saved = luvora::WriteFileDurably(InRoot(list, path), text); !saved) {
        std::lock_guard lock(errors);
        std::fprintf(stderr, "luvora-levels: %s\n", saved.Reason().c_str());
        outcome.ok = false;
    }
    return outcome;
}

/// Writes the level table from every level of the build list: the best times of the levels
/// just checked, the committed scripts' times for the others.
bool WriteLevelTable(const BuildList& list, const std::vector<BuildEntry>& checked,
                     const std::vector<std::optional<float>>& checkedBest, int jobs) {
    const std::vector<BuildEntry> levels = list.levels();
    std::vector<LevelRow> rows(levels.size());
    bool ok = true;
    InOrderOnThreads(
        levels.size(), jobs,
        [&](std::size_t i) {
            LevelRow& row = rows[i];
            row.name = levels[i].name;
            if (luvora::Status read = luvora::levels::ReadLevelFacts(list.projectRoot, levels[i], row.facts);
                !read)
                return LevelOutcome{read.Reason(), false, std::nullopt};
            for (std::size_t k = 0; k < checked.size(); ++k) {
                if (checked[k].name == row.name) {
                    row.best = checkedBest[k];
                    return LevelOutcome{"", true, row.best};
                }
            }
            LevelOutcome replay = ReplayLevel(list, levels[i]);
            row.best = replay.best;
            return LevelOutcome{"", true, row.best};
        },
        [&](std::size_t, const LevelOutcome& outcome) {
            if (!outcome.ok) {
                std::fprintf(stderr, "luvora-levels: %s\n", outcome.line.c_str());
                ok = false;
            }
        });
    if (!ok) return false;
    const std::string path = InRoot(list, luvora::levels::kLevelTablePath);
    if (const luvora::Status saved = luvora::WriteFileDurably(path, luvora::levels::LevelTableMarkdown(rows));
        !saved) {
        std::fprintf(stderr, "luvora-levels: %s\n", saved.Reason().c_str());
        return false;
    }
    std::printf("wrote %s (%zu levels)\n", luvora::levels::kLevelTablePath, rows.size());
    return true;
}

/// Checks the levels side by side, as many at once as there are threads, all playing on one
/// pool; prints each level's line in build-list order as soon as it and those before it are
/// done, then writes the level table.
int Check(const CheckOptions& check) {
    const BuildList list = ReadBuildList();
    const auto levels = Chosen(list, check.level);
    if (!levels) return 1;
    const int jobs = JobsOrCores(check.jobs);
    auto pool = std::make_shared<PlanPool>(jobs);
    std::mutex errors;  // guards stderr
    std::vector<std::optional<float>> best(levels->size());
    bool all = !levels->empty();
    InOrderOnThreads(
        levels->size(), jobs,
        [&](std::size_t i) { return CheckLevel(list, (*levels)[i], check, pool, errors); },
        [&](std::size_t i, const LevelOutcome& outcome) {
            std::lock_guard lock(errors);
            std::fputs(outcome.line.c_str(), stdout);
            std::fflush(stdout);
            all = all && outcome.ok;
            best[i] = outcome.best;
        });
    pool.reset();
    if (!WriteLevelTable(list, *levels, best, jobs)) all = false;
    return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"luvora-levels: win every level of the build list headless, or replay the wins."};
    cli.require_subcommand(1);

    CheckOptions check;
    CLI::App* checkCommand = cli.add_subcommand(
        "check", "search a winning drag sequence for each level and write it beside the level as .win.jsonl");
    checkCommand->add_option("--level", check.level, "only this scene (a name or build index)");
    checkCommand->add_option("--budget", check.budget, "seconds of search per level")
        ->check(CLI::PositiveNumber);
    checkCommand
        ->add_option("--plays", check.plays,
                     "plays of search per level instead of seconds: the same scripts on any machine and "
                     "thread count")
        ->check(CLI::Range(1, 1000000000));
    checkCommand
        ->add_option("--jobs", check.jobs, "threads that play levels and plans (default: one per core)")
        ->check(CLI::Range(1, 1024));
    checkCommand->add_flag("--fresh", check.fresh, "ignore the committed scripts and search from nothing");
    checkCommand->add_flag("--verbose", check.verbose, "report the search's progress");

    std::string replayLevel;
    int replayJobs = 0;
    CLI::App* replayCommand = cli.add_subcommand(
        "replay", "play each level's committed .win.jsonl; fail unless all win within room of their limits");
    replayCommand->add_option("--level", replayLevel, "only this scene (a name or build index)");
    replayCommand->add_option("--jobs", replayJobs, "levels played at once (default: one per core)")
        ->check(CLI::Range(1, 1024));

    luvora::tools::GeneratedCheckOptions generated;
    CLI::App* generatedCommand = cli.add_subcommand(
        "generated",
        "play generated mazes (the daily maze and the code mazes) with the solver; print N of M won");
    generatedCommand->add_option("--seeds", generated.seeds, "how many seeds to play")
        ->check(CLI::Range(1, 1048576));
    generatedCommand->add_option("--first", generated.first, "the first seed")->check(CLI::Range(0, 1048575));
    generatedCommand->add_option("--balls", generated.balls, "balls in play, as chosen on the endless panel")
        ->check(CLI::Range(1, 5));
    generatedCommand->add_option("--budget", generated.budget, "seconds of search per maze")
        ->check(CLI::PositiveNumber);
    generatedCommand->add_option("--plays", generated.plays, "plays of search per maze instead of seconds")
        ->check(CLI::Range(1, 1000000000));
    generatedCommand->add_option("--jobs", generated.jobs, "threads (default: one per core)")
        ->check(CLI::Range(1, 1024));
    generatedCommand->add_flag("--verbose", generated.verbose, "report the search's progress");

    CLI11_PARSE(cli, argc, argv);
    if (checkCommand->parsed()) return Check(check);
    if (generatedCommand->parsed()) return luvora::tools::CheckGenerated(generated);
    return Replay(replayLevel, replayJobs);
}
