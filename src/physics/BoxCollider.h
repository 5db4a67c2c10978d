// A box collider: floors, walls, segments.
#pragma once

#include "physics/Collider.h"

namespace luvora {

/// An axis-aligned box in the object's frame, centred on `center`.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  ///< m, full edge lengths before the object's scale

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
};

}  // namespace luvora
