// How far a ball still has to roll to the goal of a ring maze, along the maze's channels.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace luvora {
class Maze;
}

namespace luvora::autoplay {

/// A ring maze as it stands at one moment, in the maze's own frame (angles in degrees from +z
/// toward +x). Turning rings carry their gaps to where they are now.
struct MazeLayout {
    struct Ring {
        float radius = 1.0f;
        std::vector<glm::vec2> gaps;  ///< {centre angle, width}
    };
    struct Spoke {
        float angle = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
    };
    std::vector<Ring> rings;  ///< inside out; the innermost one holds the goal
    std::vector<Spoke> spokes;
    float boardRadius = 2.25f;
    float wallThickness = 0.08f;

    /// The layout of a live maze, its turning rings where they stand now.
    static MazeLayout Of(const Maze& maze);
};

/// The distance a ball still has to roll to get inside the innermost ring: along the channel
/// between two rings to a gap of the inner one, through it, and so on inwards. Gates and
/// breakable walls in gaps count as open; spokes that leave no room for a ball block their
/// channel. A ball inside the innermost ring is there: 0.
class MazeProgress {
public:
    static constexpr int kBins = 72;  ///< 5 degrees each

    explicit MazeProgress(const MazeLayout& layout, float ballRadius = 0.12f);

    /// Metres left for a ball at `local` = (x, z) in the maze's frame.
    float DistanceLeft(glm::vec2 local) const;
    /// The channel a ball at distance `radius` from the centre is in: 0 inside the innermost
    /// ring, 1 between it and the next, and so on.
    int ChannelAt(float radius) const;

private:
    std::vector<float> ringRadii_;
    std::vector<float> inner_;  // per channel: the radius of its inner wall (0 for the goal)
    std::vector<float> mid_;    // per channel: the radius of its middle (0 for the goal)
    std::vector<std::array<float, kBins>> distance_;  // per channel and angle bin, from the middle
    std::vector<std::array<bool, kBins>> blocked_;    // a spoke between bin b and bin b+1
};

}  // namespace luvora::autoplay
