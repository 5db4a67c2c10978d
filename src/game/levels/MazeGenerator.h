// Ring mazes made from a seed: the daily maze and any maze a code names.
#pragma once

#include "game/levels/LevelDescription.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace luvora {

/// Balls a generated maze holds: the most the endless panel lets a player choose.
inline constexpr int kGeneratedMazeBalls = 5;

/// The maze of `seed`: three or four rings with one or two gaps each, spokes that close off
/// pockets, perhaps one turning ring, and kGeneratedMazeBalls balls beyond the outer ring. Only
/// integer steps drive it, so a seed gives the same maze on every machine. Winnable by
/// construction: gaps are wider than a ball, a spoke never stands in a gap, a turning ring has
/// no spokes beside it, and a spoke that would wall any ball off from the goal is left out.
LevelDescription GenerateMaze(std::uint32_t seed);

/// True when every ball can roll to the goal through gaps without crossing a wall (the board
/// read as regions between rings and spokes, joined by gaps; a turning ring joins its two sides).
bool EveryBallReachesGoal(const LevelDescription& level);

/// The description as the "level" object of a level document (what ParseLevelDescription reads).
nlohmann::json LevelDescriptionToJson(const LevelDescription& level);

}  // namespace luvora
