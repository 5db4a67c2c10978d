// What the player has reached in each level set: open sets, levels done, stars and totals.
#pragma once

#include "game/levels/LevelSets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace luvora {

/// The profile's view of the levels: level n is the scene at build index levelStartIndex + n - 1.
/// A level is unlocked when its build index lies from levelStartIndex up to currentLevel, and
/// done (won) when it lies below currentLevel, since each win unlocks the level after it.
struct LevelProgress {
    int levelStartIndex = 2;                      ///< build index of level 1
    int currentLevel = 2;                         ///< the profile's highest unlocked build index
    std::span<const std::int32_t> exclusiveWins;  ///< build indexes won within the exclusive limit

    int BuildIndexOf(int levelNumber) const { return levelStartIndex + levelNumber - 1; }
    bool IsUnlocked(int levelNumber) const;
    bool IsDone(int levelNumber) const;
    /// Won exclusively; like the map, it counts only unlocked levels.
    bool IsExclusive(int levelNumber) const;
};

/// A set opens when every level of the set before it is done: its first level is then unlocked.
/// The first set is open from the start.
bool IsSetOpen(const LevelSet& set, const LevelProgress& progress);

/// A set's totals, as its end screen shows them.
struct LevelSetTotals {
    int levels = 0;  ///< levels in the set
    int done = 0;    ///< of those, won
    int stars = 0;   ///< of those, won exclusively
    int coins = 0;   ///< what one win of each done level pays (its exclusive reward for a star)
    std::optional<float> bestSeconds;  ///< sum of the known best times; none when none is known
};

/// The coins a win of `levelNumber` pays, exclusive or not.
using LevelCoins = std::function<int(int levelNumber, bool exclusive)>;
/// The player's best time on `levelNumber` in seconds, if any.
using LevelBestTime = std::function<std::optional<float>(int levelNumber)>;

LevelSetTotals TotalSet(const LevelSet& set, const LevelProgress& progress, const LevelCoins& coins,
                        const LevelBestTime& bestTime);

}  // namespace luvora
