// The capsule collider's Bullet shape.
#include "physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace luvora {

// Builds a Bullet capsule along the chosen axis from the scaled radius and height, with an
// out-of-range direction clamped to x or z.
std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(glm::vec3 scale) const {
    const glm::vec3 s = glm::abs(scale);
    const int axis = std::clamp(direction, 0, 2);
    const float along = s[axis];
    // A capsule's cross-section must stay round, so the larger of the two side scales wins.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = radius * across;
    // Bullet takes the length without the caps. Radius 0.5 and height 2 at scale (1, 3, 2) along y
    // give r = 1 and 6 - 2 = 4; a height too short for its caps leaves a sphere.
    const float cylinder = std::max(0.0f, height * along - 2.0f * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

LUVORA_COMPONENT(CapsuleCollider) {
    DescribeCollider(type);
    type.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

}  // namespace luvora
