// The table of every level that `luvora-levels check` writes into content/levels/README.md.
#pragma once

#include "common/Status.h"
#include "game/autoplay/LevelRun.h"

#include <optional>
#include <string>
#include <vector>

namespace luvora::levels {

/// The exclusive limit must leave a person room: at least this many times the best time.
inline constexpr float kLeastLimitOverBest = 1.5f;

/// What a level is made of and asks for, read from its description.
struct LevelFacts {
    std::string title;
    int balls = 0;
    float time = 0.0f;
    float exclusive = 0.0f;
    std::string mechanisms;  ///< "4 rings, 2 spokes, 1 turning ring, breakable wall"
};

/// Reads the level description of `level`; a failure names the file.
Status ReadLevelFacts(const std::string& projectRoot, const autoplay::BuildEntry& level, LevelFacts& out);

/// One row of the table: a level and its best known winning time (none when not won).
struct LevelRow {
    std::string name;
    LevelFacts facts;
    std::optional<float> best;
};

/// Why `exclusive` is too tight for a level won in `best` seconds, if it is.
std::optional<std::string> LimitProblem(float exclusive, float best);

/// The whole README: how it is made, then one row per level.
std::string LevelTableMarkdown(const std::vector<LevelRow>& rows);

/// Where the table goes, from the project root.
inline constexpr const char* kLevelTablePath = "content/levels/README.md";

}  // namespace luvora::levels
