// A sphere collider: the ball's shape.
#pragma once

#include "physics/Collider.h"

namespace luvora {

/// A sphere around `center`; scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  ///< m

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
};

}  // namespace luvora
