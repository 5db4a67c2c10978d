// Level set progress: which sets are open for a profile, and a set's totals.
#include "game/levels/LevelSetProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace luvora {
namespace {

/// Three sets: 1..3, 4..5, 6; level 1 at build index 2.
LevelSets ThreeSets() {
    LevelSets sets;
    sets.sets = {{"A", {1, 2, 3}, {}, {}}, {"B", {4, 5}, {}, {}}, {"C", {6}, {}, {}}};
    return sets;
}

struct OpenCase {
    int currentLevel;
    std::vector<std::int32_t> exclusive;
    std::vector<bool> open;           ///< per set
    std::vector<int> unlockedLevels;  ///< level numbers
};

class SetUnlockRule : public testing::TestWithParam<OpenCase> {};

TEST_P(SetUnlockRule, ASetOpensWhenEveryLevelOfTheOneBeforeIsDone) {
    const OpenCase& c = GetParam();
    const LevelSets sets = ThreeSets();
    const LevelProgress progress{2, c.currentLevel, c.exclusive};
    std::vector<bool> open;
    for (const LevelSet& set : sets.sets) open.push_back(IsSetOpen(set, progress));
    EXPECT_EQ(open, c.open);
    std::vector<int> unlocked;
    for (int level = 1; level <= sets.LevelCount(); ++level) {
        if (progress.IsUnlocked(level)) unlocked.push_back(level);
    }
    EXPECT_EQ(unlocked, c.unlockedLevels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetUnlockRule,
    testing::Values(
        // A new profile: the first level only, the first set open.
        OpenCase{2, {}, {true, false, false}, {1}},
        // Below the first level nothing is unlocked, yet the first set shows as open.
        OpenCase{1, {}, {true, false, false}, {}},
        // Two of three done, both exclusively: the next set stays shut (stars alone open nothing).
        OpenCase{4, {2, 3}, {true, false, false}, {1, 2, 3}},
        // The last level of set A won: set B opens with its first level.
        OpenCase{5, {}, {true, true, false}, {1, 2, 3, 4}},
        OpenCase{7, {}, {true, true, true}, {1, 2, 3, 4, 5, 6}},
        // Past the last level (all won): everything open.
        OpenCase{40, {}, {true, true, true}, {1, 2, 3, 4, 5, 6}}));

TEST(LevelSetTotals, CountDoneLevelsStarsCoinsAndBestTimes) {
    const LevelSets sets = ThreeSets();
    // Levels 1..4 won (currentLevel 6 = level 5 unlocked); 1 and 3 exclusively, 5 listed but not won.
    const std::vector<std::int32_t> exclusive{2, 4, 6};
    const LevelProgress progress{2, 6, exclusive};
    const LevelCoins coins = [](int level, bool star) { return star ? 100 * level : level; };
    const LevelBestTime best = [](int level) -> std::optional<float> {
        if (level <= 2) return 10.5f * static_cast<float>(level);
        return std::nullopt;
    };

    const LevelSetTotals a = TotalSet(sets.sets[0], progress, coins, best);
    EXPECT_EQ(a.levels, 3);
    EXPECT_EQ(a.done, 3);
    EXPECT_EQ(a.stars, 2);
    EXPECT_EQ(a.coins, 100 + 2 + 300);
    ASSERT_TRUE(a.bestSeconds);
    EXPECT_FLOAT_EQ(*a.bestSeconds, 31.5f);

    // Set B: level 4 won, level 5 open but not won, its star not counted.
    const LevelSetTotals b = TotalSet(sets.sets[1], progress, coins, best);
    EXPECT_EQ(b.levels, 2);
    EXPECT_EQ(b.done, 1);
    EXPECT_EQ(b.stars, 0);
    EXPECT_EQ(b.coins, 4);
    EXPECT_FALSE(b.bestSeconds);

    // Nothing known: no coins and no times, without crashing on empty callbacks.
    const LevelSetTotals c = TotalSet(sets.sets[2], progress, {}, {});
    EXPECT_EQ(c.done, 0);
    EXPECT_EQ(c.coins, 0);
    EXPECT_FALSE(c.bestSeconds);
}

}  // namespace
}  // namespace luvora
