// luvora-levels: proves every level of the build list can be won. `check` searches a winning
// drag sequence for each level and writes it beside the level; `replay` plays the written ones.
#include "engine/FileSystem.h"
#include "engine/input/InputScript.h"
#include "game/autoplay/LevelRun.h"
#include "game/autoplay/LevelSolver.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace luvora::autoplay;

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
    if (list.error) {
        std::fprintf(stderr, "luvora-levels: %s\n", list.error->c_str());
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

void PrintLine(const std::string& name, bool won, const std::string& time, float limit,
               const std::string& note) {
    std::printf("%-12s %-8s %-14s exclusive limit %3.0f s%s%s\n", name.c_str(), won ? "won" : "NOT WON",
                time.c_str(), static_cast<double>(limit), note.empty() ? "" : "  ", note.c_str());
    std::fflush(stdout);
}

std::string Seconds(float seconds) {
    return fmt::format("{:.2f} s", seconds);
}

/// The committed script of a level, if there is one that reads.
std::optional<luvora::InputScript> LoadScript(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    luvora::InputScript script;
    if (auto error = luvora::InputScript::Load(path, script)) {
        std::fprintf(stderr, "luvora-levels: %s\n", error->c_str());
        return std::nullopt;
    }
    return script;
}

int Replay(const std::string& name) {
    const BuildList list = ReadBuildList();
    const auto levels = Chosen(list, name);
    if (!levels) return 1;
    bool all = !levels->empty();
    for (const BuildEntry& level : *levels) {
        const std::string path = ScriptPathOf(level);
        const auto script = LoadScript(InRoot(list, path));
        if (!script) {
            PrintLine(level.name, false, "-", 0.0f, "no script " + path);
            all = false;
            continue;
        }
        LevelRunOptions options;
        options.projectRoot = list.projectRoot;
        const RunReport report = PlayScript(level.name, *script, options);
        if (report.error) {
            PrintLine(level.name, false, "-", 0.0f, *report.error);
            all = false;
            continue;
        }
        PrintLine(level.name, report.won, report.won ? Seconds(report.playingTime) : "-",
                  report.exclusiveLimit, report.won ? "" : (report.lost ? "time ran out" : "still playing"));
        all = all && report.won;
    }
    return all ? 0 : 1;
}

struct CheckOptions {
    std::string level;
    double budget = 60.0;
    bool fresh = false;
    bool verbose = false;
};

int Check(const CheckOptions& check) {
    const BuildList list = ReadBuildList();
    const auto levels = Chosen(list, check.level);
    if (!levels) return 1;
    bool all = !levels->empty();
    for (const BuildEntry& level : *levels) {
        LevelRunOptions runOptions;
        runOptions.projectRoot = list.projectRoot;
        LevelRunEvaluator evaluator(level.name, runOptions);
        if (evaluator.error()) {
            PrintLine(level.name, false, "-", 0.0f, *evaluator.error());
            all = false;
            continue;
        }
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
        options.budgetSeconds = check.budget;
        if (check.verbose) {
            options.progress = [&](const std::string& line) {
                std::fprintf(stderr, "  %s: %s\n", level.name.c_str(), line.c_str());
            };
        }
        const SolveResult result = SolveLevel(evaluator, options, seed ? &*seed : nullptr);
        const std::string effort = fmt::format("[{:.1f} s, {} plays]", result.seconds, result.evaluations);
        if (!result.won && !committed) {
            PrintLine(level.name, false, "-", static_cast<float>(evaluator.exclusiveLimit()), effort);
            all = false;
            continue;
        }
        const bool better = result.won && (!committed || result.evaluation.playingTime < *committed);
        if (!better) {
            PrintLine(level.name, true, Seconds(*committed), static_cast<float>(evaluator.exclusiveLimit()),
                      effort + " kept " + path);
            continue;
        }
        // The file, read back, must win exactly as the search saw it.
        const std::string text = ScriptOf(result).ToText();
        luvora::InputScript written;
        if (auto error = luvora::InputScript::Parse(text, path, written)) {
            PrintLine(level.name, false, "-", 0.0f, *error);
            all = false;
            continue;
        }
        const RunReport replay = PlayScript(level.name, written, runOptions);
        if (!replay.won || replay.playingTime != result.evaluation.playingTime) {
            PrintLine(level.name, false, "-", static_cast<float>(evaluator.exclusiveLimit()),
                      fmt::format("the found plan ({:.2f} s) does not replay the same",
                                  result.evaluation.playingTime));
            all = false;
            continue;
        }
        if (auto error = luvora::WriteFileDurably(InRoot(list, path), text)) {
            std::fprintf(stderr, "luvora-levels: %s\n", error->c_str());
            all = false;
        }
        PrintLine(level.name, true, Seconds(result.evaluation.playingTime),
                  static_cast<float>(evaluator.exclusiveLimit()), effort + " wrote " + path);
    }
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
    checkCommand->add_flag("--fresh", check.fresh, "ignore the committed scripts and search from nothing");
    checkCommand->add_flag("--verbose", check.verbose, "report the search's progress");

    std::string replayLevel;
    CLI::App* replayCommand =
        cli.add_subcommand("replay", "play each level's committed .win.jsonl; fail unless all win");
    replayCommand->add_option("--level", replayLevel, "only this scene (a name or build index)");

    CLI11_PARSE(cli, argc, argv);
    if (checkCommand->parsed()) return Check(check);
    return Replay(replayLevel);
}
