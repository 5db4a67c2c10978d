// What a component learns about a contact; the physics layer fills it in after each step.
#pragma once

#include <glm/glm.hpp>

namespace luvora {

class GameObject;
class Rigidbody;  // defined by the physics layer
class Collider;   // defined by the physics layer

/// A collision between this object and another, reported once when contact begins.
struct Collision {
    GameObject* gameObject = nullptr;  ///< the other object
    Collider* collider = nullptr;      ///< the other collider
    Rigidbody* rigidbody = nullptr;    ///< the other body, or nullptr for static geometry
    glm::vec3 relativeVelocity{0.0f};  ///< m/s, other minus this, at the moment of contact
    glm::vec3 point{0.0f};             ///< world contact point
    glm::vec3 normal{0.0f};            ///< world contact normal, pointing at this object
};

}  // namespace luvora
