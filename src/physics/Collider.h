// The base of every collider: surface material, trigger flag and its place in the physics world.
#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace luvora {

class PhysicsWorld;
class Rigidbody;

/// A shape on a game object. A non-trigger collider on an object with a Rigidbody becomes part
/// of that body; any other collider is a static object that follows its transform (moved by
/// code, it is teleported, so moving geometry that pushes balls should be a kinematic body).
/// A trigger reports OnTriggerEnter/OnTriggerExit to both objects and pushes nothing.
///
/// Bullet multiplies the materials of the two colliders of a contact.
class Collider : public Component {
public:
    bool isTrigger = false;              ///< report overlaps instead of colliding
    glm::vec3 center{0.0f};              ///< m, shape offset in the object's frame
    float friction = 0.5f;               ///< Coulomb coefficient (product of the pair)
    float restitution = 0.0f;            ///< bounciness 0..1 (product of the pair)
    float rollingFriction = 0.0f;        ///< resists rolling; 0.005 settles balls
    float spinningFriction = 0.0f;       ///< resists spinning about the contact normal

    Collider();
    ~Collider() override;

    /// The rigid body this collider belongs to, or nullptr for static geometry and triggers.
    Rigidbody* attachedRigidbody() const;
    /// True while the collider is in a physics world.
    bool isInWorld() const { return inWorld_; }

    /// The shape in the object's frame, `center` not yet applied, scaled by `scale`.
    virtual std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const = 0;
    /// Whether this shape may move with a dynamic body (triangle meshes may not).
    virtual bool CanBeDynamic() const { return true; }

    /// Rebuilds the shape after its fields changed at run time.
    void Refresh();

    /// The collider of a Bullet object (its user pointer), or nullptr.
    static Collider* FromBullet(const btCollisionObject* object);

    // Used by the physics world.
    /// Order in which colliders joined the world (stable from run to run).
    std::uint64_t serial() const { return serial_; }
    /// The world went away first: forget it.
    void DetachFromWorld();
    btCollisionObject* standaloneObject() const { return object_.get(); }
    /// Moves a static or trigger object to its transform when that moved.
    void FollowTransform();
    /// Applies the surface material to a Bullet object.
    void ApplyMaterial(btCollisionObject& object) const;
    /// The shape with `center` applied, owned by the caller.
    std::unique_ptr<btCollisionShape> CreateOffsetShape(glm::vec3 scale,
                                                        std::unique_ptr<btCollisionShape>& inner) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Join();
    void Leave();
    bool BelongsToBody() const;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCollisionShape> innerShape_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    glm::vec3 lastPosition_{0.0f};
    glm::quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t serial_ = 0;
    bool inWorld_ = false;
};

/// The designer fields every collider type shares, for their LUVORA_COMPONENT blocks.
template <typename T>
void DescribeCollider(ComponentTypeBuilder<T>& type) {
    type.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("restitution", &Collider::restitution)
        .Field("rollingFriction", &Collider::rollingFriction)
        .Field("spinningFriction", &Collider::spinningFriction);
}

}  // namespace luvora
