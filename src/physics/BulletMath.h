// Conversions between glm and Bullet vectors, rotations and transforms.
#pragma once

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace luvora {

inline btVector3 ToBullet(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
// A btTransform built this way carries no scale; colliders take theirs through CreateShape
// instead.
inline btTransform ToBullet(glm::vec3 position, glm::quat rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// glm's constructor takes w first, Bullet's takes it last: Bullet's identity (0, 0, 0, 1) must be
// passed here as {1, 0, 0, 0}.
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace luvora
