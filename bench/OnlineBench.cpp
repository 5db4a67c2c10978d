// The backend client's round trip through the embedded server, and the leaderboard scene's frames
// while the rows' data replies arrive.
#include "backend/BackendServer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "game/online/HttpBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace luvora {
namespace {

constexpr const char* kStatistic = "Luvora Leaderboard";

/// An engine, the server in-process on SQLite (as `--backend embedded` runs it) and a logged-in
/// client, with `players` ranked players.
struct OnlineBench {
    explicit OnlineBench(int players) : folder(MakeFolder()), engine(Options(folder)) {
        backend::BackendConfig config;
        config.port = 0;
        config.database = "sqlite:" + folder + "/backend.sqlite";
        config.ioThreads = 2;
        config.storeWorkers = 4;
        config.rateLimit = 0;
        config.accessLog = [](const std::string&) {};
        server = std::make_unique<backend::BackendServer>(config);
        server->Start();
        client = std::make_unique<HttpBackend>("http://127.0.0.1:" + std::to_string(server->Port()),
                                               engine.mainThread());
        for (int i = 0; i < players; ++i) {
            HttpBackend player(client->baseUrl(), engine.mainThread());
            int pending = 2;
            player.LoginWithCustomId(
                "bench-" + std::to_string(i), true, [&](const LoginResult&) { --pending; },
                [&](const std::string&) { --pending; });
            player.UpdatePlayerStatistics(
                {{kStatistic, i * 37}}, [&] { --pending; }, [&](const std::string&) { --pending; });
            Await([&] { return pending == 0; });
        }
        bool in = false;
        client->LoginWithCustomId(
            "bench-me", true, [&](const LoginResult&) { in = true; }, [](const std::string&) {});
        Await([&] { return in; });
    }
    ~OnlineBench() {
        client.reset();
        server->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    /// Drains the main-thread queue (the frame's reply phase) until `done` holds.
    template <typename Done>
    void Await(Done done) {
        while (!done()) engine.mainThread().Drain();
    }
    static std::string MakeFolder() {
        const auto path = std::filesystem::temp_directory_path() /
                          ("luvora-online-bench-" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path);
        return path.string();
    }
    static EngineOptions Options(const std::string& folder) {
        EngineOptions options;
        options.projectRoot = LUVORA_SOURCE_DIR;
        options.dataPath = folder;
        options.logToFile = false;
        return options;
    }

    ScopedLogCapture quiet;
    std::string folder;
    Engine engine;
    std::unique_ptr<backend::BackendServer> server;
    std::unique_ptr<HttpBackend> client;
};

/// A top-100 request and its reply handed to the main thread.
void BM_BackendRoundTrip(benchmark::State& state) {
    OnlineBench bench(100);
    std::size_t rows = 0;
    for (auto _ : state) {
        bool answered = false;
        bench.client->GetLeaderboard(
            kStatistic, 0, 100,
            [&](const std::vector<LeaderboardEntry>& entries) {
                rows = entries.size();
                answered = true;
            },
            [&](const std::string& report) {
                state.SkipWithError(report.c_str());
                answered = true;
            });
        bench.Await([&] { return answered; });
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BackendRoundTrip)->Unit(benchmark::kMillisecond);

/// Whether the scene's list holds `rows` rows and each has its wins and deaths.
bool RowsFilled(Engine& engine, int rows) {
    GameObject* content = engine.scenes().GetActiveScene().Find("UI/List/Content");
    if (!content || content->transform().childCount() != rows) return false;
    for (int i = 0; i < rows; ++i) {
        std::vector<Text*> labels;
        content->transform().GetChild(i)->gameObject().GetComponentsInChildren(labels, true);
        if (labels.size() < 5 || labels[3]->text == "...") return false;
    }
    return true;
}

/// The leaderboard scene's frames from its first frame until all 100 rows have their data:
/// login, score post, top list, own rank and 100 row-data replies, one 60 Hz frame at a time.
void BM_LeaderboardSceneRowsArriving(benchmark::State& state) {
    OnlineBench bench(100);
    Backend::SetCurrent(bench.client.get());
    double worstMs = 0.0;
    int frames = 0;
    /// One visit of the scene at 60 Hz until every row has its data (or 10 s pass); the frames it ran.
    auto visit = [&](bool timed) {
        if (Status error = bench.engine.scenes().LoadDocumentNow("content/scenes/Leaderboard.json"); !error) {
            state.SkipWithError(error.Reason().c_str());
            return 0;
        }
        int ran = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(timed ? 10 : 2);
        while (std::chrono::steady_clock::now() < giveUp) {
            const auto start = std::chrono::steady_clock::now();
            bench.engine.RunFrame(1.0 / 60.0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (timed) worstMs = std::max(worstMs, ms);
            ++ran;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));  // 60 Hz
            if (RowsFilled(bench.engine, 100)) break;
        }
        return ran;
    };
    // The first visit of a device may make its account, which lists nothing before a name is set.
    visit(false);
    for (auto _ : state) frames += visit(true);
    Backend::SetCurrent(nullptr);
    if (GameObject* content = bench.engine.scenes().GetActiveScene().Find("UI/List/Content"))
        state.counters["rows"] = content->transform().childCount();
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_LeaderboardSceneRowsArriving)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Every frame of the leaderboard scene at 60 Hz from its first frame until the 100 rows have
/// their data: the top list's arrival, its rows being built and the 100 row-data replies. The
/// counters are the frame times' 99th percentile and worst over all visits.
void BM_LeaderboardRowsArrive(benchmark::State& state) {
    OnlineBench bench(100);
    Backend::SetCurrent(bench.client.get());
    std::vector<double> frameMs;
    auto visit = [&](bool timed) {
        if (Status error = bench.engine.scenes().LoadDocumentNow("content/scenes/Leaderboard.json"); !error) {
            state.SkipWithError(error.Reason().c_str());
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(timed ? 10 : 2);
        while (std::chrono::steady_clock::now() < giveUp) {
            const auto start = std::chrono::steady_clock::now();
            bench.engine.RunFrame(1.0 / 60.0);
            const auto end = std::chrono::steady_clock::now();
            if (timed) frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (RowsFilled(bench.engine, 100)) break;
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));  // 60 Hz
        }
    };
    visit(false);  // the device's first visit makes its account, which lists nothing before a name
    for (auto _ : state) visit(true);
    Backend::SetCurrent(nullptr);
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    const std::size_t p99 = std::min(frameMs.size() - 1, static_cast<std::size_t>(frameMs.size() * 0.99));
    state.counters["p99_ms"] = frameMs[p99];
    state.counters["max_ms"] = frameMs.back();
    state.counters["frames"] = static_cast<double>(frameMs.size()) /
                               static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["rows_filled"] = RowsFilled(bench.engine, 100) ? 1 : 0;
}
BENCHMARK(BM_LeaderboardRowsArrive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace luvora
