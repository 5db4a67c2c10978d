// Cost of SaveManager::Save() (a whole-file rename; the fsyncs run on the store's writer thread)
// against the bare durable write of the same bytes, which every save waited for before.
#include "AllocationCounter.h"

#include "engine/Engine.h"
#include "game/profile/SaveFileCodec.h"
#include "game/profile/SaveManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace luvora {
namespace {

/// A data folder on the same disk as the system's temporary folder, removed afterwards.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "luvora-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

/// An engine with a profile store holding a played profile (5 skins per shop, 5 exclusive wins).
struct SaveScene {
    explicit SaveScene(const std::string& folder) {
        EngineOptions options;
        options.dataPath = folder;
        options.logToFile = false;
        engine = std::make_unique<Engine>(options);
        // A scene built by code always loads.
        (void)engine->scenes().LoadSceneNow("Bench", [&](Scene& scene) {
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        });
        store->CurrentCoin = 123456;
        store->BallPurchased = std::vector<std::int32_t>{1, 1, 0, 1, 0};
        store->MazePurchased = std::vector<std::int32_t>{1, 0, 0, 0, 1};
        store->BackgroundPurchased = std::vector<std::int32_t>{1, 1, 1, 0, 0};
        for (int level = 2; level < 7; ++level) store->ExclusiveWinLevels.Add(level);
        store->exp = 98765;
        store->DeathCount = 17;
    }
    std::unique_ptr<Engine> engine;
    SaveManager* store = nullptr;
};

/// What any crash-safe save must do: write a temporary file, flush it, rename it over the save
/// file and flush the folder. Nothing else.
bool BareDurableWrite(const std::string& folder, const std::string& path, const std::string& temp,
                      const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !flushed || ::rename(temp.c_str(), path.c_str()) != 0) return false;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    ::fsync(dirFd);
    ::close(dirFd);
    return true;
}

void BM_Save(benchmark::State& state) {
    BenchFolder folder;
    SaveScene scene(folder.path);
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        ++scene.store->CurrentCoin;  // every save follows a change
        scene.store->Save();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Save)->UseRealTime()->Unit(benchmark::kMicrosecond);

/// A save as a frame meets it (a coin bonus inside the physics step): the time Save() holds the
/// frame, as a distribution, with the writer thread flushing behind it the whole time.
void BM_SaveInFrame(benchmark::State& state) {
    BenchFolder folder;
    SaveScene scene(folder.path);
    std::vector<double> milliseconds;
    milliseconds.reserve(1 << 16);
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        ++scene.store->CurrentCoin;
        const auto begin = std::chrono::steady_clock::now();
        scene.store->Save();
        const auto end = std::chrono::steady_clock::now();
        if (milliseconds.size() < milliseconds.capacity())
            milliseconds.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    const double saves = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocations) / saves;
    scene.store->FlushSaves();
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double q) {
        return milliseconds.empty()
                   ? 0.0
                   : milliseconds[std::min(
                         milliseconds.size() - 1,
                         static_cast<std::size_t>(q * static_cast<double>(milliseconds.size())))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = milliseconds.empty() ? 0.0 : milliseconds.back();
}
BENCHMARK(BM_SaveInFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareDurableWrite(benchmark::State& state) {
    BenchFolder folder;
    SaveScene scene(folder.path);  // only for the bytes
    const std::vector<std::uint8_t> bytes = SaveFileCodec::Write(scene.store->ToPlayerData());
    const std::string path = folder.path + "/PlayerInfo.dat";
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        if (!BareDurableWrite(folder.path, path, temp, bytes)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareDurableWrite)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace luvora
