// The compound collider's Bullet shape.
#include "physics/CompoundCollider.h"

#include "engine/Transform.h"
#include "physics/BulletMath.h"
#include "physics/OwningCompoundShape.h"

#include <btBulletCollisionCommon.h>

namespace luvora {

// Builds one compound shape from the list of boxes, each with its own place and turn, and hands
// the box shapes to the compound to own. An empty list gives a compound with no children.
std::unique_ptr<btCollisionShape> CompoundCollider::CreateShape(glm::vec3 scale) const {
    auto compound = std::make_unique<OwningCompoundShape>(static_cast<int>(boxes.size()));
    for (const CompoundBox& box : boxes) {
        // A negative scale mirrors the box's place but not its size. Scale acts along the box's
        // own axes, before its rotation.
        compound->AddOwned(ToBullet(box.center * scale, QuaternionFromEuler(box.eulerAngles)),
                           std::make_unique<btBoxShape>(ToBullet(glm::abs(box.size * scale) * 0.5f)));
    }
    return compound;
}

LUVORA_COMPONENT(CompoundCollider) {
    DescribeCollider(type);
    type.Field("boxes", &CompoundCollider::boxes);
}

}  // namespace luvora
