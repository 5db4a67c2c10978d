// The saved record's member table: names, types and file order of the 19 profile members.
#pragma once

#include "game/profile/PlayerData.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace luvora {

/// How a member of the saved record is typed.
enum class MemberKind { Int32, Single, Boolean, Int32Array, IntList };

/// One member of the saved record and the PlayerData field it is copied from and to. Exactly one
/// of the field pointers is set, the one that matches `kind`.
struct SchemaMember {
    std::string_view name;
    MemberKind kind;
    std::int32_t PlayerData::*int32Field = nullptr;
    float PlayerData::*singleField = nullptr;
    bool PlayerData::*booleanField = nullptr;
    std::optional<std::vector<std::int32_t>> PlayerData::*arrayField = nullptr;
    std::optional<DotNetIntList> PlayerData::*listField = nullptr;
};

namespace schema_detail {
using Int32Field = std::int32_t PlayerData::*;
using SingleField = float PlayerData::*;
using BooleanField = bool PlayerData::*;
using ArrayField = std::optional<std::vector<std::int32_t>> PlayerData::*;
using ListField = std::optional<DotNetIntList> PlayerData::*;
constexpr SchemaMember Int32(std::string_view n, Int32Field f) {
    return {.name = n, .kind = MemberKind::Int32, .int32Field = f};
}
constexpr SchemaMember Single(std::string_view n, SingleField f) {
    return {.name = n, .kind = MemberKind::Single, .singleField = f};
}
constexpr SchemaMember Boolean(std::string_view n, BooleanField f) {
    return {.name = n, .kind = MemberKind::Boolean, .booleanField = f};
}
constexpr SchemaMember Array(std::string_view n, ArrayField f) {
    return {.name = n, .kind = MemberKind::Int32Array, .arrayField = f};
}
constexpr SchemaMember List(std::string_view n, ListField f) {
    return {.name = n, .kind = MemberKind::IntList, .listField = f};
}
}  // namespace schema_detail

/// Number of members of the saved record.
inline constexpr std::size_t kPlayerDataMemberCount = 19;

/// The saved record's members in declaration order, which is also their order in the file.
inline constexpr std::array<SchemaMember, kPlayerDataMemberCount> kPlayerDataMembers{{
    schema_detail::Int32("currentCoin", &PlayerData::currentCoin),
    schema_detail::Int32("EndlessLevel_ShapeSelectedIndex", &PlayerData::EndlessLevel_ShapeSelectedIndex),
    schema_detail::Int32("EndlessLevel_BallsSelectedNumber", &PlayerData::EndlessLevel_BallsSelectedNumber),
    schema_detail::Single("EndlessLevel_TimeSelected", &PlayerData::EndlessLevel_TimeSelected),
    schema_detail::Single("MasterVolume", &PlayerData::MasterVolume),
    schema_detail::Single("MusicVolume", &PlayerData::MusicVolume),
    schema_detail::Single("SFXVolume", &PlayerData::SFXVolume),
    schema_detail::Array("BallPurchased", &PlayerData::BallPurchased),
    schema_detail::Int32("currentSelectedBall", &PlayerData::currentSelectedBall),
    schema_detail::Array("MazePurchased", &PlayerData::MazePurchased),
    schema_detail::Int32("currentSelectedMaze", &PlayerData::currentSelectedMaze),
    schema_detail::Array("BackgroundPurchased", &PlayerData::BackgroundPurchased),
    schema_detail::Int32("currentSelectedBackground", &PlayerData::currentSelectedBackground),
    schema_detail::Int32("currentLevel", &PlayerData::currentLevel),
    schema_detail::List("ExclusiveWinLevels", &PlayerData::ExclusiveWinLevels),
    schema_detail::Boolean("IsGyro", &PlayerData::IsGyro),
    schema_detail::Boolean("IsTouch", &PlayerData::IsTouch),
    schema_detail::Int32("DeathCount", &PlayerData::DeathCount),
    schema_detail::Int32("exp", &PlayerData::exp),
}};

}  // namespace luvora
