// The sphere collider's Bullet shape.
#include "physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace luvora {

// Builds a sphere whose size follows the object's scale, and registers the radius as a field.
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(glm::vec3 scale) const {
    // Signs are dropped: radius 0.5 at scale (1, -2, 1) gives 1.
    const float s = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return std::make_unique<btSphereShape>(radius * s);
}

LUVORA_COMPONENT(SphereCollider) {
    DescribeCollider(type);
    type.Field("radius", &SphereCollider::radius);
}

}  // namespace luvora
