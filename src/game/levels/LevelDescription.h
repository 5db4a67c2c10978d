// Levels written compactly: rings, mechanisms, balls and limits, expanded into a full scene.
#pragma once

#include "common/Status.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace luvora {

class Assets;

/// A place on the board: angle in degrees from +z toward +x, distance from the centre in m.
struct BoardPoint {
    float angle = 0.0f;
    float radius = 0.0f;
};

/// Something placed in one gap of a ring: which ring (from 0, inside out) and which gap.
struct GapSlot {
    int ring = 0;
    int gap = 0;
};

struct BreakableWallPlacement {
    GapSlot slot;
    int hits = 3;  ///< hard hits that break it
};

struct TimeGatePlacement {
    GapSlot slot;
    float period = 2.0f;  ///< seconds per rise (and per fall)
    float delay = 0.0f;   ///< seconds before the first rise
};

struct ButtonGatePlacement {
    GapSlot slot;
    BoardPoint button;
    float stayDown = 4.0f;  ///< seconds the gate stays down
};

struct ZonePlacement {
    BoardPoint at;
    float radius = 0.25f;
};

struct RingLayout {
    float radius = 1.0f;
    std::vector<glm::vec2> gaps;  ///< {centre angle, width}, degrees
    float spin = 0.0f;            ///< degrees per second
};

struct SpokeLayout {
    float angle = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
};

/// One level as designers write it in content/levels/*.json under the key "level".
struct LevelDescription {
    std::string title;
    std::string hint;         ///< one line for the player; empty = none shown
    float time = 60.0f;       ///< seconds on the countdown
    float exclusive = 20.0f;  ///< the fast win: playing time at most this, seconds
    int normalCoins = 10;
    int exclusiveCoins = 30;
    float board = 2.25f;  ///< board radius, m
    std::optional<glm::vec3> wallColor;
    std::vector<RingLayout> rings;  ///< inside out
    std::vector<SpokeLayout> spokes;
    std::vector<BoardPoint> balls;
    std::vector<BreakableWallPlacement> breakableWalls;
    std::vector<TimeGatePlacement> timeGates;
    std::vector<ButtonGatePlacement> buttonGates;
    std::vector<ZonePlacement> zones;
    /// Played with the endless panel's choices instead of the limits above: the countdown takes
    /// the chosen minutes, the win the chosen number of balls (the first ones switched on at the
    /// start), and the profile's level progress is left alone. Generated mazes set it; level
    /// files cannot.
    bool endless = false;
    /// The code of a generated maze ("LV-7Q2K-9"), kept with its best times; empty for level files.
    std::string mazeCode;
};

/// Reads and checks the "level" object; errors name the entry ("rings[1].gaps[0]: ...").
Status ParseLevelDescription(const nlohmann::json& level, LevelDescription& out);

/// The look a level takes from its set: the walls' colour and the board's material. A level's
/// own `wallColor` wins over the set's.
struct LevelTheme {
    std::optional<glm::vec3> wallColor;
    std::string boardMaterial;  ///< asset path; empty = the template's board
};

/// The number of the level at `path` ("content/levels/Level_07.json" is 7), if it is one.
std::optional<int> LevelNumberOf(const std::string& path);

/// The look of the set that holds the level at `path`, from content/levels/sets.json; none for
/// a scene that is not a numbered level, a level in no set, or a project without sets. A sets
/// file that cannot be read is the failure.
Status ThemeOfLevel(const std::string& path, Assets& assets, LevelTheme& out);

/// Where a level's camera stands and how far down it looks.
struct LevelCamera {
    glm::vec3 position{0.0f};  ///< metres, the board centred at the origin
    float pitch = 0.0f;        ///< degrees below the horizon, looking toward +z
};

/// Frames a board of `boardRadius` metres so that every ball on it shows and the board stays
/// clear of the title, countdown bar and hint at the top of a 16:9 screen.
LevelCamera FrameLevelCamera(float boardRadius);

/// The scene document of a level: the shared level template (content/templates/Level.json)
/// with the maze, balls, mechanisms, limits and labels of `level` filled in, in the look of
/// `theme`.
Status ExpandLevel(const LevelDescription& level, const nlohmann::json& levelTemplate, nlohmann::json& out,
                   const LevelTheme& theme = {});

/// Levels are the scenes whose documents lie in this folder (the build list keeps them at
/// consecutive indexes).
inline constexpr const char* kLevelFolder = "content/levels/";

/// True when the scene document at `path` (from the project root) is a level.
inline bool IsLevelPath(const std::string& path) {
    return path.rfind(kLevelFolder, 0) == 0;
}

/// The template every level is expanded from.
inline constexpr const char* kLevelTemplatePath = "content/templates/Level.json";

}  // namespace luvora
