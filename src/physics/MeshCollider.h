// A static triangle-mesh collider for fixed geometry of any shape.
#pragma once

#include "physics/Collider.h"

#include <vector>

namespace luvora {

/// Triangles in the object's frame. Static only: Bullet cannot move a triangle mesh with a
/// dynamic body, and a moving mesh lets balls through between its triangles.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> vertices;  ///< m, in the object's frame
    std::vector<int> triangles;       ///< three vertex indexes per triangle

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
    bool CanBeDynamic() const override { return false; }
};

}  // namespace luvora
