// The rank index at a million players: a player's rank, a 100-entry page, one update.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/RankIndex.h"

namespace {

using luvora::backend::RankIndex;

// Measures rank lookups, 100-entry page reads and value updates on an index of a million players.
// Each benchmark gets its index from FilledIndex, which builds one per player count and returns
// the same object to later callers, so the fill happens once and outside the timed loops. The
// random engines have fixed seeds, so the picks repeat from run to run. BM_RankUpdate changes that
// shared index, so whatever runs after it works on the changed values.
std::string PlayerName(std::size_t i) {
    return "P" + std::to_string(i);
}

/// One index per size, filled once with random values.
RankIndex& FilledIndex(std::size_t players) {
    static std::map<std::size_t, std::unique_ptr<RankIndex>> indexes;
    auto& index = indexes[players];
    // operator[] has just inserted a null pointer for a size not seen before, and that null marks
    // an index still to be filled.
    if (!index) {
        index = std::make_unique<RankIndex>();
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int32_t> value(0, 2'000'000);
        for (std::size_t i = 0; i < players; ++i)
            index->Apply(PlayerName(i), value(random), std::int64_t(i + 1));
    }
    return *index;
}

void BM_RankOf(benchmark::State& state) {
    auto players = std::size_t(state.range(0));
    RankIndex& index = FilledIndex(players);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, players - 1);
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i) names.push_back(PlayerName(pick(random)));
    std::size_t i = 0;
    // The names are built before the loop so that making strings is not timed. The mask wraps at
    // the 1024 names: 1023 & 1023 is 1023, 1024 & 1023 is 0.
    for (auto _ : state) benchmark::DoNotOptimize(index.RankOf(names[i++ & 1023]));
}
BENCHMARK(BM_RankOf)->Arg(1000000);

void BM_TopPage(benchmark::State& state) {
    auto players = std::size_t(state.range(0));
    RankIndex& index = FilledIndex(players);
    std::mt19937 random(13);
    std::uniform_int_distribution<std::int64_t> start(0, std::int64_t(players) - 100);
    for (auto _ : state) benchmark::DoNotOptimize(index.Page(start(random), 100));
}
BENCHMARK(BM_TopPage)->Arg(1000000);

void BM_RankUpdate(benchmark::State& state) {
    auto players = std::size_t(state.range(0));
    RankIndex& index = FilledIndex(players);
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> pick(0, players - 1);
    std::int64_t seq = std::int64_t(players) + 1;
    std::int32_t raise = 2'000'001;
    for (auto _ : state) index.Apply(PlayerName(pick(random)), raise++, seq++);
}
BENCHMARK(BM_RankUpdate)->Arg(1000000);

}  // namespace
