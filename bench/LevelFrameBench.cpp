// Frame times and heap allocations of a crowded level played headless at 60 Hz.
#include "AllocationCounter.h"
#include "engine/Log.h"
#include "game/autoplay/DragPlan.h"
#include "game/autoplay/LevelRun.h"
#include "game/levels/LevelDescription.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace luvora {
namespace {

constexpr const char* kBaseLevel = "content/levels/Level_41.json";
constexpr int kWarmupFrames = 120;            // two seconds fill pools and caches; not measured
constexpr int kFrames = kWarmupFrames + 600;  // then ten seconds at 60 Hz are
constexpr int kDragEveryMs = 500;             // the player turns the board twice a second

/// Where the runs keep their files: the build tree, so the profile's saves reach a real disk
/// (the system's temporary folder may be a RAM disk).
std::filesystem::path BenchFolder() {
    return std::filesystem::path(LUVORA_BINARY_DIR) / "bench-data";
}

/// The shipped level 12 with fifty balls spread over its four corridors, written as a scene
/// document. The level reader allows twelve balls; the benchmark builds the rest itself.
Status WriteFiftyBallLevel(const std::filesystem::path& path) {
    std::ifstream in(std::string(LUVORA_SOURCE_DIR) + "/" + kBaseLevel);
    std::ifstream templateIn(std::string(LUVORA_SOURCE_DIR) + "/" + kLevelTemplatePath);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json levelTemplate = nlohmann::json::parse(templateIn, nullptr, false);
    if (document.is_discarded() || levelTemplate.is_discarded())
        return Status::Failure("cannot read level 12 or the template");
    LevelDescription level;
    if (Status read = ParseLevelDescription(document.at("level"), level); !read) return read;
    level.balls.clear();
    struct Corridor {
        float radius;
        int balls;
        float firstAngle;
    };
    for (Corridor c : {Corridor{2.08f, 24, 0.0f}, Corridor{1.675f, 16, 11.25f}, Corridor{1.2f, 10, 18.0f}}) {
        for (int i = 0; i < c.balls; ++i) {
            level.balls.push_back(
                {c.firstAngle + 360.0f * static_cast<float>(i) / static_cast<float>(c.balls), c.radius});
        }
    }
    nlohmann::json scene;
    if (Status expanded = ExpandLevel(level, levelTemplate, scene); !expanded) return expanded;
    std::ofstream out(path);
    out << scene.dump();
    if (!out) return Status::Failure("cannot write " + path.string());
    return Status::Ok();
}

/// Drags that swing the board from side to side so balls keep meeting each other and the walls.
InputScript SwingScript() {
    autoplay::DragPlan plan;
    constexpr int kSides[] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int at = 200, i = 0; at < kFrames * 1000 / 60; at += kDragEveryMs, ++i) {
        plan.drags.push_back({at, kSides[i % 8]});
    }
    return autoplay::ToInputScript(plan);
}

double Percentile(std::vector<double> sorted, double fraction) {
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[index];
}

/// One iteration plays twelve seconds of the level; its time is that of the frames after the
/// first two seconds, and the counters describe those frames over every iteration.
void BM_LevelFrame50Balls(benchmark::State& state) {
    std::error_code ignored;
    std::filesystem::create_directories(BenchFolder(), ignored);
    const std::filesystem::path levelPath = BenchFolder() / "Level_50Balls.json";
    if (Status written = WriteFiftyBallLevel(levelPath); !written) {
        state.SkipWithError(written.Reason().c_str());
        return;
    }
    const InputScript script = SwingScript();
    autoplay::LevelRunOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataParent = BenchFolder().string();
    // The log goes where the game's goes, to the data folder's file (a test's capture keeps
    // every line in memory); the console stays quiet.
    options.quiet = false;
    options.logToFile = true;
    Log::SetConsoleEnabled(false);

    std::vector<double> frameMs;
    frameMs.reserve(static_cast<std::size_t>(kFrames) * 8);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        autoplay::LevelRun run(levelPath.string(), script, options);
        if (!run.ok()) {
            Log::SetConsoleEnabled(true);
            state.SkipWithError(run.status().Reason().c_str());
            return;
        }
        run.RunUntil(kWarmupFrames * run.frameSeconds());
        double runMs = 0.0;
        const std::uint64_t allocationsBefore = bench::AllocationCount();
        bench::TraceAllocations(true);
        for (int frame = kWarmupFrames; frame < kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            run.RunUntil((frame + 1) * run.frameSeconds());
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            frameMs.push_back(took.count());
            runMs += took.count();
        }
        bench::TraceAllocations(false);
        allocations += bench::AllocationCount() - allocationsBefore;
        state.SetIterationTime(runMs / 1000.0);  // the measured frames, not the level's load
    }
    Log::SetConsoleEnabled(true);
    if (frameMs.empty()) return;
    state.counters["p50_ms"] = Percentile(frameMs, 0.50);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frameMs.size());
}
BENCHMARK(BM_LevelFrame50Balls)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace luvora
