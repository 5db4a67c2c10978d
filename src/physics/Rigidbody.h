// A body the physics world moves: mass, damping, velocity, forces, kinematic following, sleep.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;

namespace luvora {

class Collider;
class PhysicsWorld;

/// How AddForce treats its vector.
enum class ForceMode {
    Force = 0,           ///< N, continuous over the step (divided by the mass)
    Acceleration = 1,    ///< m/s^2, continuous, whatever the mass
    Impulse = 2,         ///< N*s, at once (divided by the mass)
    VelocityChange = 3,  ///< m/s, at once, whatever the mass
};

/// Collision detection of a fast body.
enum class CollisionDetectionMode {
    Discrete = 0,    ///< cheapest; a fast small body may pass through a thin wall
    Continuous = 1,  ///< swept sphere of 0.9 x the shape's radius beyond 0.1 radius per step
};

/// A rigid body on its object; the object's non-trigger colliders are its shape (several make
/// a compound). The designer fields may be changed at any time: the next step applies them
/// (mass via setMassProps + updateInertiaTensor, damping via setDamping).
///
/// A dynamic body writes its pose to the transform after each step; a transform moved by code
/// teleports it, keeping its velocity. A kinematic body follows its transform and pushes
/// dynamic bodies with the velocity of that motion.
class Rigidbody : public Component {
public:
    float mass = 1.0f;                  ///< kg, above 0
    float linearDamping = 0.0f;         ///< fraction of velocity lost per second, 0..1
    float angularDamping = 0.0f;        ///< fraction of spin lost per second, 0..1
    bool isKinematic = false;           ///< follows its transform, unmoved by forces
    bool useGravity = true;             ///< falls at 9.81 m/s^2
    bool canSleep = false;              ///< may fall asleep when at rest (balls never do: a
                                        ///< sleeping body ignores the forces that steer it)
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Continuous;

    Rigidbody();
    ~Rigidbody() override;

    /// m/s; set at once (a sleeping body wakes).
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 value);
    /// rad/s about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 value);
    /// World position of the centre of mass (the object's origin), m.
    glm::vec3 position() const;

    /// Adds a force for the next step (Force, Acceleration) or changes the velocity now
    /// (Impulse, VelocityChange). Wakes a sleeping body. Ignored on kinematic bodies.
    void AddForce(glm::vec3 value, ForceMode mode = ForceMode::Force);

    /// Stops the body until something wakes it (a hit, a force, WakeUp).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// Re-reads the object's colliders (after one was added, removed or changed).
    void RefreshShape();

    // Used by the physics world.
    btRigidBody* bullet() const { return body_.get(); }
    /// The collider reported for this body (the first of its object), or nullptr.
    Collider* mainCollider() const { return mainCollider_; }
    /// Before a step: applies changed fields, follows or picks up the transform.
    void PreStep();
    /// After a step: writes a dynamic body's pose to the transform.
    void PostStep();
    /// The world went away first: forget it.
    void DetachFromWorld();
    /// Whether `collider` is part of the body's current shape.
    bool Includes(const Collider& collider) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Build();
    void Teardown();
    void ApplyMassAndFlags();
    void ApplyActivation();

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> shape_;  // the compound or offset wrapper, or the shape
    std::vector<std::unique_ptr<btCollisionShape>> parts_;  // kept alive under the compound
    std::vector<Collider*> colliders_;  // the shape's colliders, in component order
    Collider* mainCollider_ = nullptr;
    bool hasShape_ = false;
    // What the Bullet body was last given, to notice changed designer fields.
    float appliedMass_ = 0.0f;
    float appliedLinearDamping_ = -1.0f;
    float appliedAngularDamping_ = -1.0f;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    bool appliedCanSleep_ = false;
    CollisionDetectionMode appliedCcd_ = CollisionDetectionMode::Discrete;
    float shapeRadius_ = 0.0f;
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // Velocity set before the body exists (in Awake, or while disabled).
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
};

}  // namespace luvora
