// A ring wall (or an arc of one) around the object's origin, built from box segments.
#pragma once

#include "physics/Collider.h"

namespace luvora {

/// A wall between two radii from the object's origin up to `height`, over an arc measured in
/// degrees from +z toward +x (the maze's angle convention), as box segments of at most
/// `segmentDegrees` each. Boxes collide like the triangle mesh of the same wall and cost less;
/// a rotating ring must be a compound anyway (a moving mesh traps balls).
class RingArcCollider : public Collider {
public:
    float innerRadius = 1.85f;   ///< m
    float outerRadius = 1.93f;   ///< m
    float height = 0.36f;        ///< m, from the object's origin up
    float startAngle = 0.0f;     ///< degrees
    float sweepAngle = 360.0f;   ///< degrees, 0..360
    float segmentDegrees = 6.0f; ///< largest angle one box covers

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
};

}  // namespace luvora
