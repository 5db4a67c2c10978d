// Converts the profile to and from the bytes of PlayerInfo.dat.
#pragma once

#include "game/profile/PlayerData.h"
#include "game/profile/ProfileStatus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace luvora {

/// The save file is a .NET binary serialisation stream whose root object is the profile record
/// `SaveManager+PlayerData_Storage`; files written by the .NET runtime and by us read the same.
class SaveFileCodec {
public:
    /// The bytes of a save file holding `profile`: header, library, profile record, the present
    /// arrays and the list (spare list slots written as 0), then the list's element array and the
    /// end record, with object ids in order of first reference, as the .NET runtime writes them.
    static std::vector<std::uint8_t> Write(const PlayerData& profile);
    /// The same bytes into `bytes`, replacing its content; a buffer kept between saves makes
    /// a save allocate nothing.
    static void Write(const PlayerData& profile, std::vector<std::uint8_t>& bytes);

    /// Reads a save file. On success replaces `profile` and returns Ok; otherwise leaves `profile`
    /// untouched and returns the reason. Records may come in any order and the library may have
    /// any name; everything else about the record (class name, members, their types, references,
    /// lengths) must be exactly right. Never throws; bytes after the end record are ignored.
    static ProfileStatus Read(std::span<const std::uint8_t> bytes, PlayerData& profile);
};

}  // namespace luvora
