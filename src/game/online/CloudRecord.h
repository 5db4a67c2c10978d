// The cloud copy of the profile's counters: its keys and how their values are written and read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace luvora {

/// Keys of the player's per-player data that mirror the profile.
struct CloudRecord {
    static constexpr const char* kExp = "exp";      ///< total experience
    static constexpr const char* kDeath = "death";  ///< countdowns that ran out
    static constexpr const char* kWin = "win";      ///< number of exclusive wins

    /// Plain decimal text: a leading minus for negatives, no grouping, no plus, no spaces.
    static std::string ToDecimalText(std::int32_t value);
    /// The 32-bit value of decimal text as ToDecimalText writes it; nothing for anything else
    /// (empty, spaces, a plus sign, fractions, trailing characters, out of range).
    static std::optional<std::int32_t> ParseDecimalText(std::string_view text);
};

}  // namespace luvora
