// The level sets: which levels make up each page of the level map, with the set's name and look.
#pragma once

#include "common/Status.h"
#include "engine/FieldCodec.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

/// The file that groups the levels into sets.
inline constexpr const char* kLevelSetsPath = "content/levels/sets.json";

/// One set of levels as written in the sets file.
struct LevelSet {
    std::string name;               ///< shown on the set's tab and page ("Meadow")
    std::vector<int> levels;        ///< level numbers (1 = the first level), in playing order
    std::optional<glm::vec3> wall;  ///< the set's wall colour, RGB from 0 to 1; none: the level's own
    std::string board;              ///< the set's board look; empty: the level's own

    int FirstLevel() const { return levels.front(); }
    int LastLevel() const { return levels.back(); }
};

/// Every level in sets, in playing order. The levels are numbered from 1 without a gap across
/// the sets (set 1 = 1..10, set 2 = 11..20), so level n is the scene at build index
/// LevelStartIndex + n - 1 and the sets follow the order in which levels unlock.
struct LevelSets {
    std::vector<LevelSet> sets;

    /// The index of the set holding level `levelNumber`, or none.
    std::optional<std::size_t> SetOf(int levelNumber) const;
    /// How many levels all the sets hold.
    int LevelCount() const;
};

/// Most sets in a file, and most levels in one set: a page of the map holds a few dozen at most.
inline constexpr std::size_t kMaxLevelSets = 32;
inline constexpr std::size_t kMaxLevelsPerSet = 64;

/// Reads {"sets": [{"name": "Meadow", "levels": [1, ..., 10], "wall": [r, g, b], "board": "..."}]}.
/// A refusal names the entry, e.g. "sets[1].levels[0]: expected level 11 (...)".
Status ParseLevelSets(const nlohmann::json& document, LevelSets& out);

/// Reads the sets file at `fullPath`; a refusal starts with that path.
Status ReadLevelSets(const std::string& fullPath, LevelSets& out);

/// The sets file as a designer field: its path from the project root ("content/levels/sets.json"),
/// loaded once and shared like any asset; a damaged file refuses the scene, naming the entry.
using LevelSetsFile = std::shared_ptr<const LevelSets>;

template <>
struct FieldCodec<LevelSetsFile> {
    static Status Read(const nlohmann::json& v, LevelSetsFile& out, LoadContext& c);
};

}  // namespace luvora
