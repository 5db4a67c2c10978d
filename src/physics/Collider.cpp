// Colliders joining and leaving the physics world, alone or as part of their object's body.
#include "physics/Collider.h"

#include "engine/Assert.h"
#include "physics/BulletMath.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

namespace luvora {

// Puts a collider into the physics world either as a static object of its own or as part of its
// object's Rigidbody. Enabling joins and disabling leaves, and inWorld_ makes repeated calls
// harmless. Only the standalone form fills object_ and shape_, so a null object_ while in the
// world means that the body holds the shape. Refresh leaves and joins again, which also lets a
// collider switch between the two forms.
Collider::Collider() = default;  // here, where Bullet's types are complete

Collider::~Collider() {
    // OnDisable normally took it out already; this covers a collider never disabled.
    if (inWorld_ && object_ && world_) {
        world_->RemoveStandalone(*this);
        world_->RemoveObject(*object_, false);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    if (isTrigger) return nullptr;
    return gameObject().GetComponent<Rigidbody>();
}

// Relies on the user pointer having been stored as a Collider pointer, as Join does.
Collider* Collider::FromBullet(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

bool Collider::BelongsToBody() const { return !isTrigger && gameObject().GetComponent<Rigidbody>() != nullptr; }

void Collider::OnEnable() { Join(); }
void Collider::OnDisable() { Leave(); }

void Collider::Join() {
    if (inWorld_) return;
    world_ = &PhysicsWorld::Of(Engine::Current());
    // A new number on each join, so Refresh moves the collider to the end of the order.
    serial_ = world_->NextSerial();
    inWorld_ = true;
    if (BelongsToBody()) {
        Rigidbody* body = gameObject().GetComponent<Rigidbody>();
        // A body built after this collider already holds it; one not yet built will.
        if (body->bullet() && !body->Includes(*this)) body->RefreshShape();
        return;
    }
    LUVORA_ASSERT(!object_, "a collider out of the world still holds its Bullet object");
    // The scale is built into the shape here and FollowTransform does not watch it, so a later
    // change of scale needs Refresh.
    shape_ = CreateOffsetShape(transform().lossyScale(), innerShape_);
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    object_->setUserPointer(this);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the overlaps of such an object but applies no push.
    if (isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
    ApplyMaterial(*object_);
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    // Placed before it is added, so the world first sees it where it belongs.
    object_->setWorldTransform(ToBullet(lastPosition_, lastRotation_));
    world_->AddObject(*object_, false);
    world_->AddStandalone(*this);
}

void Collider::Leave() {
    if (!inWorld_) return;
    inWorld_ = false;
    if (object_) {
        if (world_) {
            world_->RemoveStandalone(*this);
            world_->RemoveObject(*object_, false);
        }
        // The object points to its shape and an offset shape points to the inner one, so they go
        // in that order.
        object_.reset();
        shape_.reset();
        innerShape_.reset();
    } else if (Rigidbody* body = IsAlive() ? gameObject().GetComponent<Rigidbody>() : nullptr) {
        // An object going inactive takes its body out anyway; a collider switched off alone
        // leaves the body's shape.
        if (body->Includes(*this) && gameObject().activeInHierarchy()) body->RefreshShape();
    }
    world_ = nullptr;
}

// Frees the Bullet objects without calling the world, unlike Leave. With inWorld_ cleared, the
// destructor does not call it either.
void Collider::DetachFromWorld() {
    if (object_) object_.reset();
    shape_.reset();
    innerShape_.reset();
    inWorld_ = false;
    world_ = nullptr;
}

void Collider::Refresh() {
    if (!inWorld_) return;
    Leave();
    Join();
}

void Collider::FollowTransform() {
    if (!object_ || !world_) return;
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    // An unmoved collider costs only this comparison; Join stored the starting pose.
    if (position == lastPosition_ && rotation == lastRotation_) return;
    lastPosition_ = position;
    lastRotation_ = rotation;
    object_->setWorldTransform(ToBullet(position, rotation));
    // Moving the object does not by itself move its bounding box in the broadphase, which would go
    // on finding pairs at the old place.
    world_->bullet().updateSingleAabb(object_.get());
}

void Collider::ApplyMaterial(btCollisionObject& object) const {
    object.setFriction(friction);
    object.setRestitution(restitution);
    object.setRollingFriction(rollingFriction);
    object.setSpinningFriction(spinningFriction);
}

// With no offset, inner is left untouched and the plain shape is returned. Otherwise inner
// receives the real shape, and the caller must keep it alive as long as the result, since
// btCompoundShape does not own its children.
std::unique_ptr<btCollisionShape> Collider::CreateOffsetShape(glm::vec3 scale,
                                                              std::unique_ptr<btCollisionShape>& inner) const {
    std::unique_ptr<btCollisionShape> shape = CreateShape(scale);
    if (center == glm::vec3(0.0f)) return shape;
    inner = std::move(shape);
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform offset;
    offset.setIdentity();
    // The offset scales with the object: a center of 1 at scale 2 lies 2 m away.
    offset.setOrigin(ToBullet(center * scale));
    compound->addChildShape(offset, inner.get());
    return compound;
}

}  // namespace luvora
