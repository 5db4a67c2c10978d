// Short codes that name a generated maze, so a player can play one again or pass it on.
#pragma once

#include "common/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace luvora {

/// A generated maze is fully named by its seed; seeds have this many bits (four code letters).
inline constexpr int kMazeSeedBits = 20;
inline constexpr std::uint32_t kMazeSeedCount = 1u << kMazeSeedBits;

/// "LV-7Q2K-9": the seed in four letters of a 32-letter alphabet without look-alikes (no 0, 1, I,
/// O), then a check letter that catches any single mistyped letter and most swaps.
std::string MazeCodeOf(std::uint32_t seed);

/// Reads a code as a player types it: letters in either case, spaces around it and the "LV-"
/// prefix optional. Fails with a line for the player when the text is not a code or its check
/// letter does not match.
Status ParseMazeCode(std::string_view text, std::uint32_t& seed);

/// The seed of the daily maze for a local calendar date: the same all day, a new one each day.
std::uint32_t DailyMazeSeed(int year, int month, int day);

/// The daily maze's seed for today's local date.
std::uint32_t TodaysMazeSeed();

}  // namespace luvora
