// A ring maze built from a few numbers: a round board, ring walls with gaps, spokes, a goal.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace luvora {

/// An opening in a ring wall: centre angle and width, degrees (from +z toward +x).
struct MazeGap {
    float angle = 0.0f;
    float width = 40.0f;
};

/// A ring wall around the maze centre. A turning ring carries its gaps with it.
struct MazeRing {
    float radius = 1.0f;         ///< m, centre line of the wall
    std::vector<MazeGap> gaps;   ///< none = a closed ring
    float rotationSpeed = 0.0f;  ///< degrees per second about the up axis, + = clockwise from above
};

/// A straight wall along a radius, from one distance to another (it links rings into pockets).
struct MazeSpoke {
    float angle = 0.0f;  ///< degrees
    float from = 0.5f;   ///< m from the centre
    float to = 1.0f;     ///< m from the centre
};

/// Builds the maze on its object when it wakes: a round floor of `boardRadius`, a closed rim
/// at its edge, the ring walls (one arc per stretch between gaps, as wall colliders), the
/// spokes and the goal marking in the centre. Turning rings get a kinematic body and a
/// rotator. Walls are on `wallLayer`, which the ball feedback tells apart from other balls.
class Maze : public Component {
public:
    static constexpr std::size_t kMaxRings = 16;  ///< far beyond what fits a board
    static constexpr std::size_t kMaxSpokes = 64;
    static constexpr std::size_t kMaxGapsPerRing = 16;
    std::vector<MazeRing> rings;
    std::vector<MazeSpoke> spokes;
    float boardRadius = 2.25f;    ///< m
    float wallThickness = 0.08f;  ///< m
    float wallHeight = 0.36f;     ///< m
    float goalRadius = 0.3f;      ///< m, the marking (the goal's trigger is its own object)
    int wallLayer = 7;
    float wallFriction = 0.3f;     ///< of every wall and of the boxes standing in gaps
    float wallRestitution = 0.3f;  ///< likewise
    std::shared_ptr<Material> floorMaterial;
    std::shared_ptr<Material> rimMaterial;
    std::shared_ptr<Material> wallMaterial;
    std::shared_ptr<Material> goalMaterial;

    /// The stretches of wall a ring keeps between its gaps, as {start, sweep} in degrees with
    /// start in [0, 360). Overlapping or touching gaps merge; gaps covering the ring leave none.
    static std::vector<glm::vec2> WallArcs(const std::vector<MazeGap>& gaps);
    /// The point `radius` metres from the centre at `angleDegrees` (0 = +z, 90 = +x), at `height`.
    static glm::vec3 PointOnBoard(float angleDegrees, float radius, float height);

    /// The renderers of the walls built on waking (rim, ring arcs, spokes), which maze skins
    /// paint; the floor, the goal marking and the mechanisms keep their looks.
    const std::vector<Ref<MeshRenderer>>& WallRenderers() const { return walls_; }

    void Awake() override;

private:
    void BuildFloor();
    void BuildRing(const MazeRing& ring, int index);
    void BuildSpoke(const MazeSpoke& spoke, int index);
    void BuildGoalMarking();

    std::vector<Ref<MeshRenderer>> walls_;
};

}  // namespace luvora
