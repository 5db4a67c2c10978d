// What the player has reached in each level set.
#include "game/levels/LevelSetProgress.h"

#include <algorithm>

namespace luvora {

// The lower bound matters because level 0 maps to the index just before level 1, which would pass
// the second test. With levelStartIndex 2 and currentLevel 4, levels 1 to 3 are unlocked and 1 and
// 2 are done.
bool LevelProgress::IsUnlocked(int levelNumber) const {
    const int buildIndex = BuildIndexOf(levelNumber);
    return levelNumber >= 1 && buildIndex <= currentLevel;
}

bool LevelProgress::IsDone(int levelNumber) const {
    return levelNumber >= 1 && BuildIndexOf(levelNumber) < currentLevel;
}

bool LevelProgress::IsExclusive(int levelNumber) const {
    if (!IsUnlocked(levelNumber)) return false;
    const int buildIndex = BuildIndexOf(levelNumber);
    return std::find(exclusiveWins.begin(), exclusiveWins.end(), buildIndex) != exclusiveWins.end();
}

bool IsSetOpen(const LevelSet& set, const LevelProgress& progress) {
    // Reading the first level needs a set with at least one level. Level 1 opens its set whatever
    // the profile holds.
    return set.FirstLevel() == 1 || progress.IsUnlocked(set.FirstLevel());
}

LevelSetTotals TotalSet(const LevelSet& set, const LevelProgress& progress, const LevelCoins& coins,
                        const LevelBestTime& bestTime) {
    LevelSetTotals totals;
    totals.levels = static_cast<int>(set.levels.size());
    for (int level : set.levels) {
        // Best times are added before the done check, so a known time counts even for a level not
        // yet done.
        if (bestTime) {
            if (const std::optional<float> best = bestTime(level))
                totals.bestSeconds = totals.bestSeconds.value_or(0) + *best;
        }
        if (!progress.IsDone(level)) continue;
        const bool exclusive = progress.IsExclusive(level);
        ++totals.done;
        totals.stars += exclusive ? 1 : 0;
        if (coins) totals.coins += coins(level, exclusive);
    }
    return totals;
}

}  // namespace luvora
