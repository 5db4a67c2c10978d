// The Bullet rigid body behind a Rigidbody: building its shape, syncing fields and transforms.
#include "physics/Rigidbody.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "physics/BulletMath.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace luvora {

namespace {
constexpr float kCcdMotionFraction = 0.1f;  // of the shape's radius per step, before sweeping
constexpr float kCcdSweptFraction = 0.9f;   // swept sphere radius, of the shape's radius
constexpr float kShapelessRadius = 0.01f;   // m; a body without colliders touches nothing
}  // namespace

Rigidbody::Rigidbody() = default;  // here, where Bullet's types are complete
Rigidbody::~Rigidbody() { Teardown(); }

// The order matters: Build() does nothing without world_, and the body must exist before the world
// calls PreStep() on it.
void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Of(Engine::Current());
    Build();
    world_->AddBody(*this);
}

// Keeps both velocities before the Bullet body is freed, so that a dynamic body enabled again goes
// on with the motion it had.
void Rigidbody::OnDisable() {
    if (body_) {
        pendingVelocity_ = velocity();
        pendingAngularVelocity_ = angularVelocity();
    }
    if (world_) world_->RemoveBody(*this);
    Teardown();
    // Cleared last, because Teardown() needs the world to take the body out of Bullet.
    world_ = nullptr;
}

// Called by the world's destructor once Bullet's objects have left it, so nothing is removed here.
// With world_ null, a later OnDisable() or destructor leaves the dead world alone.
void Rigidbody::DetachFromWorld() {
    world_ = nullptr;
    body_.reset();
    shape_.reset();
    parts_.clear();
    colliders_.clear();
    mainCollider_ = nullptr;
}

// Answers from the last Build(): triggers, disabled colliders and left-out meshes are not
// included.
bool Rigidbody::Includes(const Collider& collider) const {
    return std::find(colliders_.begin(), colliders_.end(), &collider) != colliders_.end();
}

// Rebuilds the body from the current colliders and scale, carrying the velocities over through the
// pending fields. The btRigidBody is a new object afterwards, so no pointer to the old one may be
// kept.
void Rigidbody::RefreshShape() {
    if (!body_ || !world_) return;
    pendingVelocity_ = velocity();
    pendingAngularVelocity_ = angularVelocity();
    Teardown();
    Build();
}

void Rigidbody::Build() {
    if (!world_) return;
    // A second body would leave the first in Bullet's world after this one frees it.
    LUVORA_ASSERT(!body_, "building a body that is already built: tear it down first");
    colliders_.clear();
    for (Collider* collider : gameObject().GetComponents<Collider>()) {
        if (!collider->enabled() || collider->isTrigger) continue;
        if (!collider->CanBeDynamic() && !isKinematic) {
            Log::Warning("{}: a triangle mesh cannot move with a dynamic body; it is left out",
                         gameObject().name);
            continue;
        }
        colliders_.push_back(collider);
    }
    // A body has one user pointer and one material, so the first collider stands for all of them
    // in both.
    mainCollider_ = colliders_.empty() ? nullptr : colliders_.front();

    const glm::vec3 scale = transform().lossyScale();
    parts_.clear();
    hasShape_ = !colliders_.empty();
    if (colliders_.size() == 1) {
        std::unique_ptr<btCollisionShape> inner;
        shape_ = colliders_.front()->CreateOffsetShape(scale, inner);
        // The outer shape may refer to the inner one without owning it; parts_ keeps it alive.
        if (inner) parts_.push_back(std::move(inner));
    } else if (colliders_.size() > 1) {
        // Bullet's compound does not own its children. parts_ does, and is cleared only after
        // shape_ is gone.
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders_.size()));
        for (Collider* collider : colliders_) {
            btTransform offset;
            offset.setIdentity();
            offset.setOrigin(ToBullet(collider->center * scale));
            parts_.push_back(collider->CreateShape(scale));
            compound->addChildShape(offset, parts_.back().get());
        }
        shape_ = std::move(compound);
    } else {
        // Bullet needs some shape even here; ApplyMassAndFlags() turns off contact response when
        // hasShape_ is false.
        shape_ = std::make_unique<btSphereShape>(kShapelessRadius);
    }
    // The CCD sphere must fit inside the shape: a larger one (the bounding sphere is r * sqrt(3)
    // for a ball) reaches neighbours the ball is not touching and sweeps every small move.
    btVector3 low, high;
    shape_->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 extent = high - low;
    // Half the thinnest side of the bounds: 2 x 1 x 4 m gives 0.5 m.
    shapeRadius_ = 0.5f * static_cast<float>(extent[extent.minAxis()]);

    // The mass of 0 is a placeholder. ApplyMassAndFlags() must set the real mass and the kinematic
    // flag before AddObject(), because Bullet sorts bodies into static and moving as they are
    // added.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape_.get());
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(mainCollider_);
    if (mainCollider_) mainCollider_->ApplyMaterial(*body_);
    // Recorded so that the next PreStep() does not take the starting pose for a move made by game
    // code.
    lastPosition_ = transform().position();
    lastRotation_ = transform().rotation();
    const btTransform pose = ToBullet(lastPosition_, lastRotation_);
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    ApplyMassAndFlags();
    world_->AddObject(*body_, true);
    // Adding a body resets its gravity to the world's.
    if (!useGravity) body_->setGravity(btVector3(0, 0, 0));
    // A kinematic body drops the pending velocities: Bullet works out its motion from its poses.
    if (!isKinematic) {
        body_->setLinearVelocity(ToBullet(pendingVelocity_));
        body_->setAngularVelocity(ToBullet(pendingAngularVelocity_));
    }
    pendingVelocity_ = glm::vec3(0.0f);
    pendingAngularVelocity_ = glm::vec3(0.0f);
    ApplyActivation();
}

// Takes the body out of the world before freeing it, and frees it before the shapes it points to.
// RemoveObject() can run OnTriggerExit handlers, so game code may run while body_ still exists.
void Rigidbody::Teardown() {
    if (body_ && world_) world_->RemoveObject(*body_, true);
    body_.reset();
    shape_.reset();
    parts_.clear();
    colliders_.clear();
    mainCollider_ = nullptr;
}

void Rigidbody::ApplyMassAndFlags() {
    // Bullet treats mass 0 as immovable, so a dynamic body with a zero or negative mass gets a
    // tiny one instead.
    const float bodyMass = isKinematic ? 0.0f : std::max(mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (bodyMass > 0) shape_->calculateLocalInertia(bodyMass, inertia);
    body_->setMassProps(bodyMass, inertia);
    body_->updateInertiaTensor();
    body_->setDamping(linearDamping, angularDamping);

    // Read after setMassProps(), which itself sets or clears the static flag; only the two flags
    // decided here are replaced.
    int flags = body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!hasShape_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body_->setCollisionFlags(flags);

    // With this flag Bullet leaves the body's own gravity alone when it hands out the world's.
    int bodyFlags = body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    body_->setFlags(bodyFlags);
    body_->setGravity(useGravity ? btVector3(0, PhysicsWorld::kGravity, 0) : btVector3(0, 0, 0));

    // For a radius of 0.1 m, a move of more than 0.01 m in a step is swept with a sphere of 0.09
    // m. A threshold of 0 turns sweeping off.
    if (collisionDetectionMode == CollisionDetectionMode::Continuous && hasShape_ && !isKinematic) {
        body_->setCcdMotionThreshold(kCcdMotionFraction * shapeRadius_);
        body_->setCcdSweptSphereRadius(kCcdSweptFraction * shapeRadius_);
    } else {
        body_->setCcdMotionThreshold(0);
        body_->setCcdSweptSphereRadius(0);
    }
    // PreStep() compares the fields with these copies to find changes. canSleep is only recorded
    // here; ApplyActivation() acts on it.
    appliedMass_ = mass;
    appliedLinearDamping_ = linearDamping;
    appliedAngularDamping_ = angularDamping;
    appliedKinematic_ = isKinematic;
    appliedGravity_ = useGravity;
    appliedCanSleep_ = canSleep;
    appliedCcd_ = collisionDetectionMode;
}

void Rigidbody::ApplyActivation() {
    if (!body_) return;
    const int state = body_->getActivationState();
    if (state == ISLAND_SLEEPING) return;  // asleep on purpose (or by Bullet, when allowed)
    // Kinematic bodies are always awake so Bullet reads their motion every step.
    const bool stayAwake = isKinematic || !canSleep;
    // Forced, because Bullet's plain setActivationState() cannot leave DISABLE_DEACTIVATION.
    if (stayAwake && state != DISABLE_DEACTIVATION) body_->forceActivationState(DISABLE_DEACTIVATION);
    if (!stayAwake && state == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
}

// Brings field changes and moved transforms to Bullet before the step. A change of isKinematic
// rebuilds the body; other changes are applied to the existing one.
void Rigidbody::PreStep() {
    if (!body_) return;
    if (isKinematic != appliedKinematic_) {
        RefreshShape();  // Bullet wants a body re-added when it changes kind
    } else if (mass != appliedMass_ || linearDamping != appliedLinearDamping_ ||
               angularDamping != appliedAngularDamping_ || useGravity != appliedGravity_ ||
               canSleep != appliedCanSleep_ || collisionDetectionMode != appliedCcd_) {
        ApplyMassAndFlags();
    }
    // The rebuild can run trigger handlers, and Build() makes nothing without a world, so the body
    // may be gone.
    if (!body_) return;
    ApplyActivation();
    const glm::vec3 position = transform().position();
    const glm::quat rotation = transform().rotation();
    if (isKinematic) {
        // Bullet derives the kinematic velocity from the last pose to this one.
        body_->setWorldTransform(ToBullet(position, rotation));
        lastPosition_ = position;
        lastRotation_ = rotation;
    } else if (position != lastPosition_ || rotation != lastRotation_) {
        // A dynamic body whose transform was changed since the last step is teleported. Both poses
        // are set so that the jump is not taken for motion; its velocity stays, and it is woken to
        // react to its new surroundings.
        const btTransform pose = ToBullet(position, rotation);
        body_->setWorldTransform(pose);
        body_->setInterpolationWorldTransform(pose);
        body_->activate(true);
        lastPosition_ = position;
        lastRotation_ = rotation;
    }
}

// Copies Bullet's result to the transform. The last pose must equal exactly what PreStep() will
// read, or rounding would look like a move and wake the body every step.
void Rigidbody::PostStep() {
    if (!body_ || isKinematic) return;
    const btTransform& pose = body_->getWorldTransform();
    Transform& t = transform();
    t.SetPosition(ToGlm(pose.getOrigin()));
    t.SetRotation(ToGlm(pose.getRotation()));
    // Read back: a child's world pose goes through its parent's matrix and may round.
    if (t.parent()) {
        lastPosition_ = t.position();
        lastRotation_ = t.rotation();
    } else {
        lastPosition_ = t.localPosition();
        lastRotation_ = t.localRotation();
    }
}

glm::vec3 Rigidbody::velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_; }

// Without a body the value waits for Build(). A kinematic body ignores it, and setting zero does
// not wake a sleeper.
void Rigidbody::SetVelocity(glm::vec3 value) {
    if (!body_) {
        pendingVelocity_ = value;
        return;
    }
    if (isKinematic) return;
    body_->setLinearVelocity(ToBullet(value));
    if (value != glm::vec3(0.0f)) WakeUp();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 value) {
    if (!body_) {
        pendingAngularVelocity_ = value;
        return;
    }
    if (isKinematic) return;
    body_->setAngularVelocity(ToBullet(value));
    if (value != glm::vec3(0.0f)) WakeUp();
}

glm::vec3 Rigidbody::position() const {
    // A kinematic body goes where its transform is; Bullet only catches up at the next step.
    if (!body_ || isKinematic) return transform().position();
    return ToGlm(body_->getWorldTransform().getOrigin());
}

// Unlike a velocity, a force is not kept for later: without a body, or on a kinematic one, it is
// dropped.
void Rigidbody::AddForce(glm::vec3 value, ForceMode mode) {
    if (!body_ || isKinematic) return;
    if (IsSleeping()) WakeUp();
    const btVector3 v = ToBullet(value);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(v); break;
        // Bullet divides force by mass, so multiplying first cancels it: 3 m/s^2 on 2 kg becomes 6
        // N, which gives 3 m/s^2 again.
        case ForceMode::Acceleration: body_->applyCentralForce(v * body_->getMass()); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + v); break;
    }
}

// Velocities are cleared so that the body does not resume its old motion on waking. Sleep is
// forced even when canSleep is false, and ApplyActivation() respects it.
void Rigidbody::Sleep() {
    if (!body_ || isKinematic) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!body_) return;
    // Picks the same state as ApplyActivation(), forced so that it also ends ISLAND_SLEEPING;
    // activate() then restarts Bullet's sleep timer.
    body_->forceActivationState(isKinematic || !canSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

LUVORA_COMPONENT(Rigidbody) {
    // A value written straight to one of these fields reaches Bullet at the next PreStep(), not at
    // once.
    type.Field("mass", &Rigidbody::mass)
        .Field("linearDamping", &Rigidbody::linearDamping)
        .Field("angularDamping", &Rigidbody::angularDamping)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("canSleep", &Rigidbody::canSleep)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

}  // namespace luvora
