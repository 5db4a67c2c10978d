// Helpers for the profile tests: fixture files, field-by-field comparison, random profiles.
#pragma once

#include "game/profile/PlayerData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace luvora::test {

/// Absolute path of a file under tests/fixtures/save.
inline std::string SaveFixture(std::string_view relative) {
    // The fixture folder is a macro set by the build. It is turned into a std::string first
    // because two string literals or a string_view cannot be joined with a plus sign.
    return std::string(LUVORA_TEST_FIXTURES) + "/save/" + std::string(relative);
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // ASSERT cannot be used in a function that returns a value. A missing file is recorded as a
    // failure, and the caller goes on with an empty result.
    EXPECT_TRUE(file) << "cannot open " << path;
    // These iterators read the raw buffer and do not skip white space, as formatted input would.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Comparing floats directly would fail for a NaN against itself and would accept -0.0 for 0.0.
// Their bits tell both apart correctly: negative zero is 0x80000000 and zero is 0.
inline std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

/// Compares every member; floats by their bits, the list with its capacity and version.
inline void ExpectSameProfile(const PlayerData& actual, const PlayerData& expected) {
    EXPECT_EQ(actual.currentCoin, expected.currentCoin);
    EXPECT_EQ(actual.EndlessLevel_ShapeSelectedIndex, expected.EndlessLevel_ShapeSelectedIndex);
    EXPECT_EQ(actual.EndlessLevel_BallsSelectedNumber, expected.EndlessLevel_BallsSelectedNumber);
    EXPECT_EQ(Bits(actual.EndlessLevel_TimeSelected), Bits(expected.EndlessLevel_TimeSelected));
    EXPECT_EQ(Bits(actual.MasterVolume), Bits(expected.MasterVolume));
    EXPECT_EQ(Bits(actual.MusicVolume), Bits(expected.MusicVolume));
    EXPECT_EQ(Bits(actual.SFXVolume), Bits(expected.SFXVolume));
    // The arrays are optional, so an absent one and an empty one count as different.
    EXPECT_EQ(actual.BallPurchased, expected.BallPurchased);
    EXPECT_EQ(actual.currentSelectedBall, expected.currentSelectedBall);
    EXPECT_EQ(actual.MazePurchased, expected.MazePurchased);
    EXPECT_EQ(actual.currentSelectedMaze, expected.currentSelectedMaze);
    EXPECT_EQ(actual.BackgroundPurchased, expected.BackgroundPurchased);
    EXPECT_EQ(actual.currentSelectedBackground, expected.currentSelectedBackground);
    EXPECT_EQ(actual.currentLevel, expected.currentLevel);
    // This has to be an ASSERT because both lists are dereferenced below after testing only one of
    // them. It leaves this function only, so the caller still runs on and must check for failures
    // itself.
    ASSERT_EQ(actual.ExclusiveWinLevels.has_value(), expected.ExclusiveWinLevels.has_value());
    if (actual.ExclusiveWinLevels) {
        const auto& a = *actual.ExclusiveWinLevels;
        const auto& e = *expected.ExclusiveWinLevels;
        EXPECT_EQ(std::vector<std::int32_t>(a.begin(), a.end()),
                  std::vector<std::int32_t>(e.begin(), e.end()));
        EXPECT_EQ(a.Capacity(), e.Capacity());
        EXPECT_EQ(a.Version(), e.Version());
    }
    EXPECT_EQ(actual.IsGyro, expected.IsGyro);
    EXPECT_EQ(actual.IsTouch, expected.IsTouch);
    EXPECT_EQ(actual.DeathCount, expected.DeathCount);
    EXPECT_EQ(actual.exp, expected.exp);
}

/// A profile unlike any default: used to show that a refused read left the caller's alone.
inline PlayerData SentinelProfile() {
    PlayerData profile;
    profile.currentCoin = 4242;
    profile.MusicVolume = 0.75f;
    profile.MazePurchased = std::vector<std::int32_t>{7, 7};
    // The list is absent until it is assigned, so this comes before the Add.
    profile.ExclusiveWinLevels = DotNetIntList();
    profile.ExclusiveWinLevels->Add(31);
    profile.exp = -9;
    return profile;
}

/// Any values the format can hold: full integer range, arbitrary float bits (NaN included),
/// absent, empty and filled arrays, and a list with a random history of changes.
inline PlayerData RandomProfile(std::mt19937& random) {
    std::uniform_int_distribution<std::int32_t> anyInt(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    std::uniform_int_distribution<int> small(0, 12);
    // Any 32 bits form some float, so NaNs with odd payloads, infinities and denormals all turn
    // up.
    const auto floatValue = [&] { return std::bit_cast<float>(anyBits(random)); };
    const auto array = [&]() -> std::optional<std::vector<std::int32_t>> {
        // small gives 0 to 12, so 3 draws in 13 leave the array absent. A later draw of 0 for the
        // size gives an empty one, which is a separate case.
        if (small(random) < 3) return std::nullopt;
        std::vector<std::int32_t> values(static_cast<std::size_t>(small(random)));
        // About a third of the values span the full integer range, and the rest are small.
        for (auto& value : values) value = anyInt(random) % 3 == 0 ? anyInt(random) : small(random);
        return values;
    };

    PlayerData p;
    // Each field draws from the same generator, so adding or reordering draws changes every later
    // value for a given seed.
    p.currentCoin = anyInt(random);
    p.EndlessLevel_ShapeSelectedIndex = anyInt(random);
    p.EndlessLevel_BallsSelectedNumber = anyInt(random);
    p.EndlessLevel_TimeSelected = floatValue();
    p.MasterVolume = floatValue();
    p.MusicVolume = floatValue();
    p.SFXVolume = floatValue();
    p.BallPurchased = array();
    p.currentSelectedBall = anyInt(random);
    p.MazePurchased = array();
    p.currentSelectedMaze = anyInt(random);
    p.BackgroundPurchased = array();
    p.currentSelectedBackground = anyInt(random);
    p.currentLevel = anyInt(random);
    if (small(random) >= 3) {
        // Some lists start without a stated capacity and others with one from 0 to 12, because the
        // starting capacity affects how they grow.
        DotNetIntList list = small(random) < 6 ? DotNetIntList() : DotNetIntList(small(random));
        // Up to 24 changes are made. Mixing them lets capacity and version differ from what adding
        // the final elements in order would give.
        for (int step = small(random) * 2; step > 0; --step) {
            const int op = small(random);
            // An empty list always gets an Add, which also keeps the remainder in the RemoveAt
            // branch from dividing by zero.
            if (op < 7 || list.Count() == 0) {
                list.Add(anyInt(random));
            } else if (op < 9) {
                list.RemoveAt(small(random) % list.Count());
            } else if (op < 11) {
                // The extra one allows inserting at the end, where the index equals the count.
                list.Insert(small(random) % (list.Count() + 1), anyInt(random));
            } else {
                list.Clear();
            }
        }
        p.ExclusiveWinLevels = std::move(list);
    }
    p.IsGyro = small(random) % 2 == 0;
    p.IsTouch = small(random) % 2 == 0;
    p.DeathCount = anyInt(random);
    p.exp = anyInt(random);
    return p;
}

}  // namespace luvora::test
