// A capsule collider: a cylinder with round ends.
#pragma once

#include "physics/Collider.h"

namespace luvora {

/// A capsule along one local axis.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  ///< m
    float height = 2.0f;  ///< m, end to end including the caps (at least 2 x radius)
    int direction = 1;    ///< axis: 0 = x, 1 = y, 2 = z

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
};

}  // namespace luvora
