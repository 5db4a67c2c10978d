// Cost of writing and reading the save file, which the game rewrites after every single change.
#include "AllocationCounter.h"

#include "game/profile/PlayerData.h"
#include "game/profile/SaveFileCodec.h"

#include <benchmark/benchmark.h>

namespace luvora {
namespace {

/// A profile with `entries` skins in each shop and `entries` exclusive wins.
PlayerData BenchProfile(int entries) {
    PlayerData profile;
    profile.currentCoin = 123456;
    profile.EndlessLevel_BallsSelectedNumber = 3;
    profile.EndlessLevel_TimeSelected = 5.0f;
    profile.MasterVolume = profile.MusicVolume = profile.SFXVolume = 0.8f;
    // Builds the list in place as a count and a value: 5 entries give five ones.
    profile.BallPurchased.emplace(static_cast<std::size_t>(entries), 1);
    profile.MazePurchased.emplace(static_cast<std::size_t>(entries), 0);
    profile.BackgroundPurchased.emplace(static_cast<std::size_t>(entries), 1);
    profile.currentLevel = entries + 2;
    profile.ExclusiveWinLevels.emplace();
    // Wins cover levels 2 to entries + 1, all below currentLevel: with 5 entries, 2 to 6 against
    // 7. The emplace above has to come first, as it creates the list that Add fills.
    for (int level = 0; level < entries; ++level) profile.ExclusiveWinLevels->Add(level + 2);
    profile.IsTouch = true;
    profile.DeathCount = 17;
    profile.exp = 98765;
    return profile;
}

void ReportPerIteration(benchmark::State& state, std::size_t bytes, std::uint64_t allocationsBefore) {
    // `bytes` is the size of one profile, so it is multiplied by the iterations here, while the
    // allocation difference is a total that kAvgIterations divides down.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}

void BM_ProfileEncode(benchmark::State& state) {
    const PlayerData profile = BenchProfile(static_cast<int>(state.range(0)));
    std::size_t size = 0;
    // Read after the profile is built, so that its own allocations are not charged to the encoder.
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = SaveFileCodec::Write(profile);
        // The same profile is written in each pass, so the last size stands for all of them.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    ReportPerIteration(state, size, allocations);
}
BENCHMARK(BM_ProfileEncode)->Arg(5)->Arg(100)->Arg(1000);

void BM_ProfileDecode(benchmark::State& state) {
    // Encoded once outside the timed loop, which leaves only decoding to measure.
    const std::vector<std::uint8_t> bytes =
        SaveFileCodec::Write(BenchProfile(static_cast<int>(state.range(0))));
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        // A new profile per pass keeps Read from reusing storage filled by the pass before;
        // constructing and destroying it is part of the measured time.
        PlayerData profile;
        if (!SaveFileCodec::Read(bytes, profile))
            state.SkipWithError("the written profile did not read back");
        benchmark::DoNotOptimize(profile);
    }
    ReportPerIteration(state, bytes.size(), allocations);
}
BENCHMARK(BM_ProfileDecode)->Arg(5)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace luvora
