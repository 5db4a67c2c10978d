// Converts the profile to and from the JSON that the profile tool reads and prints.
#pragma once

#include "game/profile/PlayerData.h"
#include "game/profile/ProfileStatus.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace luvora {

/// The JSON form of a save file: the record's 19 member names with their values, then
/// "listCapacity" and "listVersion", the exclusive-win list's element-array length and change
/// counter (null when the list is absent). Floats are numbers that read back to the same bits;
/// a float that JSON cannot hold (NaN, infinity) is a string of its bits, "0x7FC00000".
class ProfileJson {
public:
    /// Largest "listCapacity" accepted: a list that size already makes a 64 MiB save file.
    static constexpr std::int32_t kMaxListCapacity = 1 << 24;
    /// Most elements in one list or array: a profile holds one per level or ball (a few dozen).
    static constexpr std::size_t kMaxListLength = 4096;
    /// Largest JSON text read: a profile with every list full is under 100 KB.
    static constexpr std::size_t kMaxJsonBytes = 1u << 20;

    /// The JSON object for `profile`, keys in file order.
    static nlohmann::ordered_json ToJson(const PlayerData& profile);

    /// Reads the JSON form. All 19 members are required; "listCapacity" and "listVersion" are
    /// optional: the list is built like a .NET list created with that capacity (default 0) and
    /// filled with one Add per element, and "listVersion" then replaces the change counter.
    /// A "comment" key is allowed and ignored; any other key is refused. Floats are numbers or
    /// bit strings. On failure `profile` is untouched.
    static ProfileStatus FromJson(const nlohmann::ordered_json& json, PlayerData& profile);

    /// Parses `text` as JSON, then as FromJson does.
    static ProfileStatus Parse(std::string_view text, PlayerData& profile);
};

}  // namespace luvora
