// The box collider's Bullet shape.
#include "physics/BoxCollider.h"

#include "physics/BulletMath.h"

#include <btBulletCollisionCommon.h>

namespace luvora {

// Builds a box from half extents, as Bullet wants them, dropping the sign of mirrored scales: size
// 2 at scale -3 gives 3.
std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(glm::vec3 scale) const {
    return std::make_unique<btBoxShape>(ToBullet(glm::abs(size * scale) * 0.5f));
}

LUVORA_COMPONENT(BoxCollider) {
    DescribeCollider(type);
    type.Field("size", &BoxCollider::size);
}

}  // namespace luvora
