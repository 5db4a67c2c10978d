/*
 * Plays a run of generated mazes, one per seed, and counts how many the solver wins. Worker
 * threads draw indices from one atomic counter; for each, CheckSeed turns the seed into a maze
 * code, sets up a run with a written profile and searches for a win. Each outcome lands in the
 * slot of its index, and the calling thread prints the slots in order as they fill. The searches
 * share one PlanPool, and one mutex guards both the slots and the progress output.
 */
#include "GeneratedCheck.h"

#include "engine/FileSystem.h"
#include "game/autoplay/LevelRun.h"
#include "game/autoplay/LevelSolver.h"
#include "game/autoplay/PlanPool.h"
#include "game/levels/GeneratedMazeScene.h"
#include "game/levels/MazeCode.h"
#include "game/profile/SaveFileCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace luvora::tools {

namespace {

using namespace luvora::autoplay;

constexpr const char* kGeneratedScene = "DailyMaze";

/// A profile as a player leaves it after choosing `balls` balls and five minutes on the panel.
Status WriteEndlessChoice(const std::string& dataPath, int balls) {
    PlayerData profile;
    profile.EndlessLevel_BallsSelectedNumber = balls;
    profile.EndlessLevel_TimeSelected = 5.0f;
    profile.MasterVolume = profile.MusicVolume = profile.SFXVolume = 1.0f;
    profile.IsTouch = true;
    profile.currentLevel = 2;
    const std::vector<std::uint8_t> bytes = SaveFileCodec::Write(profile);
    return WriteFileDurably((std::filesystem::path(dataPath) / "PlayerInfo.dat").string(),
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// `won` defaults to false, so the failure paths return just a line.
struct MazeOutcome {
    std::string line;
    bool won = false;
};

MazeOutcome CheckSeed(const BuildList& list, std::uint32_t seed, const GeneratedCheckOptions& check,
                      const std::shared_ptr<PlanPool>& pool, std::mutex& output) {
    const std::string code = MazeCodeOf(seed);
    LevelRunOptions run;
    run.projectRoot = list.projectRoot;
    run.sceneParameters[kGeneratedMazeCodeParameter] = code;
    const int balls = check.balls;
    // `balls` is captured by value, so the stored callback holds no reference to this call's
    // locals.
    run.prepareData = [balls](const std::string& dataPath) { return WriteEndlessChoice(dataPath, balls); };
    LevelRunEvaluator evaluator(kGeneratedScene, run);
    // A maze that can't be set up counts as not won, and the other seeds still run.
    if (!evaluator.status())
        return {fmt::format("{:<10} {:>7}  NOT WON  {}\n", code, seed, evaluator.status().Reason())};
    SolverOptions options;
    // One limit is in force at a time: 500 plays give a budget of 0 seconds and 500 evaluations,
    // while 0 plays leave the seconds to decide.
    options.budgetSeconds = check.plays > 0 ? 0.0 : check.budget;
    options.maxEvaluations = check.plays;
    options.pool = pool;
    options.refine = false;  // the question is whether it can be won, not how fast
    if (check.verbose) {
        options.progress = [&](const std::string& line) {
            std::lock_guard lock(output);
            std::fprintf(stderr, "  %s: %s\n", code.c_str(), line.c_str());
        };
    }
    const SolveResult result = SolveLevel(evaluator, options);
    const std::string effort = fmt::format("[{:.1f} s, {} plays]", result.seconds, result.evaluations);
    if (!result.won) {
        return {fmt::format("{:<10} {:>7}  NOT WON  {} balls in of {}  {}\n", code, seed,
                            result.evaluation.ballsInGoal, result.evaluation.totalBalls, effort)};
    }
    return {fmt::format("{:<10} {:>7}  won      {:.2f} s  {}\n", code, seed, result.evaluation.playingTime,
                        effort),
            true};
}

}  // namespace

int CheckGenerated(const GeneratedCheckOptions& check) {
    const BuildList list = ReadBuildList();
    if (!list.status) {
        std::fprintf(stderr, "luvora-levels: %s\n", list.status.Reason().c_str());
        return 1;
    }
    if (!list.Find(kGeneratedScene)) {
        std::fprintf(stderr, "luvora-levels: no scene \"%s\" in the build list\n", kGeneratedScene);
        return 1;
    }
    const int jobs = check.jobs > 0 ? check.jobs : PlanPool::CoreCount();
    auto pool = std::make_shared<PlanPool>(jobs);
    const auto count = static_cast<std::size_t>(check.seeds);
    // An empty slot means still being solved, which keeps it apart from a finished maze that was
    // not won.
    std::vector<std::optional<MazeOutcome>> outcomes(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            // Seeds past the last one wrap round to 0 through the modulo below, so a range may
            // start near the end.
            const auto seed = static_cast<std::uint32_t>(check.first) + static_cast<std::uint32_t>(i);
            MazeOutcome outcome = CheckSeed(list, seed % kMazeSeedCount, check, pool, mutex);
            // The lock is taken after the search, so mazes are solved side by side and wait just
            // to store their result.
            std::lock_guard lock(mutex);
            outcomes[i] = std::move(outcome);
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // No more workers than mazes: 3 seeds with 8 jobs start 3 threads, while the pool is still
    // created with 8.
    for (std::size_t i = 0; i < std::min<std::size_t>(count, static_cast<std::size_t>(jobs)); ++i)
        workers.emplace_back(work);
    int won = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        // The predicate is tested before sleeping, so an outcome stored earlier is not missed.
        finished.wait(lock, [&] { return outcomes[i].has_value(); });
        std::fputs(outcomes[i]->line.c_str(), stdout);
        std::fflush(stdout);
        if (outcomes[i]->won) ++won;
    }
    // The workers use this function's locals by reference, so they must end before it returns.
    for (std::thread& worker : workers) worker.join();
    std::printf("%d of %d won\n", won, check.seeds);
    return won == check.seeds ? 0 : 1;
}

}  // namespace luvora::tools
