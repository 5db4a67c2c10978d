// Fills a store with made-up players for load runs and screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend/Store.h"

namespace luvora::backend {

/// The statistic the game ranks players by; seeded players carry it.
inline constexpr const char* kSeedStatistic = "Luvora Leaderboard";

/// Adds `count` players (custom ids "seed-TAG-N", TAG random per run, so a store can be
/// seeded twice) with display names, a value of kSeedStatistic and public "exp", "death"
/// and "win" data; `progress` hears the number done after each batch.
void SeedStore(Store& store, std::size_t count, std::uint32_t randomSeed,
               const std::function<void(std::size_t done)>& progress = {});

}  // namespace luvora::backend
