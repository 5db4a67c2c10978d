// The ring arc's box segments.
#include "physics/RingArcCollider.h"

#include "physics/BulletMath.h"
#include "physics/OwningCompoundShape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace luvora {

// Approximates the arc with equal boxes held in one compound. The sweep is clamped, divided into
// steps no wider than the segment setting, and each box is centred between the radii at the middle
// of its step and turned about y. Scale is baked into the box sizes and centres, so the compound
// itself needs none.
std::unique_ptr<btCollisionShape> RingArcCollider::CreateShape(glm::vec3 scale) const {
    constexpr float kRadiansPerDegree = 0.017453292f;
    const float sweep = std::clamp(sweepAngle, 0.1f, 360.0f);
    // The 0.5 degree floor avoids a division by zero and limits a full ring to 720 boxes. Rounding
    // up keeps steps within the limit: 100 degrees at 6 gives 17 boxes of about 5.88.
    const int count = std::max(1, static_cast<int>(std::ceil(sweep / std::max(0.5f, segmentDegrees))));
    const float step = sweep / static_cast<float>(count);
    const float mid = 0.5f * (innerRadius + outerRadius);
    // The chord at the outer face, so neighbouring boxes meet without a gap a ball could find.
    const float length = 2.0f * outerRadius * std::sin(0.5f * step * kRadiansPerDegree);
    // With the default fields at scale 1 this is about (0.101, 0.18, 0.04). A mirrored scale would
    // otherwise give negative half extents.
    const glm::vec3 half = glm::abs(glm::vec3(length, height, outerRadius - innerRadius) * scale) * 0.5f;
    auto compound = std::make_unique<OwningCompoundShape>(count);
    for (int i = 0; i < count; ++i) {
        const float angle = (startAngle + step * (static_cast<float>(i) + 0.5f)) * kRadiansPerDegree;
        const glm::vec3 centre(std::sin(angle) * mid, 0.5f * height, std::cos(angle) * mid);
        const glm::quat turn = glm::angleAxis(angle, glm::vec3(0, 1, 0));  // local +z points outward
        compound->AddOwned(ToBullet(centre * scale, turn), std::make_unique<btBoxShape>(ToBullet(half)));
    }
    return compound;
}

LUVORA_COMPONENT(RingArcCollider) {
    DescribeCollider(type);
    type.Field("innerRadius", &RingArcCollider::innerRadius)
        .Field("outerRadius", &RingArcCollider::outerRadius)
        .Field("height", &RingArcCollider::height)
        .Field("startAngle", &RingArcCollider::startAngle)
        .Field("sweepAngle", &RingArcCollider::sweepAngle)
        .Field("segmentDegrees", &RingArcCollider::segmentDegrees);
}

}  // namespace luvora
