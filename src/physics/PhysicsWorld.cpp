// The Bullet world of an engine, its step, the collision filter and the contact reports.
#include "physics/PhysicsWorld.h"

#include "engine/Assert.h"
#include "engine/Component.h"
#include "physics/BulletMath.h"
#include "physics/Collider.h"
#include "physics/ReportingDynamicsWorld.h"
#include "physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <typeindex>

namespace luvora {

namespace {

// Which layers collide, as a bit per layer pair; everything collides until a game says not.
// Kept per thread: the table of the engine running on it, as the filter runs in its step.
std::array<std::uint32_t, PhysicsWorld::kLayerCount>& LayerMasks() {
    thread_local std::array<std::uint32_t, PhysicsWorld::kLayerCount> masks = [] {
        std::array<std::uint32_t, PhysicsWorld::kLayerCount> all{};
        all.fill(0xffffffffu);
        return all;
    }();
    return masks;
}

// Steps within which a speculative hit and the contact that follows it are one collision.
constexpr std::uint64_t kPredictedWindow = 5;

bool IsDynamic(const btCollisionObject* object) {
    return !object->isStaticOrKinematicObject();
}

/// Rejects pairs before Bullet builds a manifold: ignored layers, and pairs where nothing can
/// move (walls against walls), except a trigger touched by a kinematic body.
class LayerFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const Collider* ca = Collider::FromBullet(a);
        const Collider* cb = Collider::FromBullet(b);
        if (!ca || !cb) return false;
        // Called for every overlap the broadphase sees, every step: no component lookups here.
        if (&ca->gameObject() == &cb->gameObject()) return false;
        if (ca->isTrigger && cb->isTrigger) return false;
        if (!IsDynamic(a) && !IsDynamic(b)) {
            const bool triggerAndBody =
                (ca->isTrigger && btRigidBody::upcast(b)) || (cb->isTrigger && btRigidBody::upcast(a));
            if (!triggerAndBody) return false;
        }
        return !PhysicsWorld::GetIgnoreLayerCollision(ca->gameObject().layer, cb->gameObject().layer);
    }
};

// Bullet's contact callbacks are process-wide; they run in the step of a world, on the thread
// of its engine, and each manifold names its objects, whose colliders name their world.
PhysicsWorld* WorldOf(btPersistentManifold* manifold);

void ContactStarted(btPersistentManifold* const& manifold) {
    if (PhysicsWorld* world = WorldOf(manifold)) world->OnManifoldStarted(manifold);
}
void ContactEnded(btPersistentManifold* const& manifold) {
    if (PhysicsWorld* world = WorldOf(manifold)) world->OnManifoldEnded(manifold);
}

// The worlds of the engines on this thread (usually one).
std::vector<PhysicsWorld*>& LiveWorlds() {
    thread_local std::vector<PhysicsWorld*> worlds;
    return worlds;
}

PhysicsWorld* WorldOf(btPersistentManifold* manifold) {
    // Worlds are few (one per engine, usually one engine); the dispatcher tells them apart.
    for (PhysicsWorld* world : LiveWorlds()) {
        if (world->bullet().getDispatcher() && manifold) {
            const btCollisionObject* body = manifold->getBody0();
            if (body && body->getBroadphaseHandle()) {
                // Objects of one world are only ever paired with each other.
                const auto& objects = world->bullet().getCollisionObjectArray();
                const int index = body->getWorldArrayIndex();
                if (index >= 0 && index < objects.size() && objects[index] == body) return world;
            }
        }
    }
    return nullptr;
}

glm::vec3 VelocityOf(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
}

}  // namespace

std::size_t PhysicsWorld::PairHash::operator()(const PairKey& key) const {
    const auto a = reinterpret_cast<std::uintptr_t>(key.a);
    const auto b = reinterpret_cast<std::uintptr_t>(key.b);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ std::rotl(b, 29));
}

std::size_t PhysicsWorld::ManifoldHash::operator()(const btPersistentManifold* manifold) const {
    return std::hash<const btPersistentManifold*>()(manifold);  // the table mixes the bits
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet may name a pair either way round; the key only identifies it, reports keep
    // Bullet's own (deterministic) order.
    if (std::less<>()(b, a)) std::swap(a, b);
    return {a, b};
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto world = std::make_unique<ReportingDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get());
    world->beforeSolve = [this](const btAlignedObjectArray<btPersistentManifold*>& predicted) {
        const float threshold = static_cast<float>(world_->getSolverInfo().m_restitutionVelocityThreshold);
        for (int i = 0; i < predicted.size(); ++i) {
            btPersistentManifold* manifold = predicted[i];
            const bool touching = pairContacts_.Contains(KeyOf(manifold->getBody0(), manifold->getBody1()));
            OnPredictedContact(manifold);
            // A touching pair's ordinary contact carries its own restitution.
            if (!touching) bounce_.Record(*manifold, threshold);
        }
    };
    // Bullet 3.24's own speculative restitution crashes in integrateTransforms (it reads the
    // body of a static wall, which has none); bounce_ gives those hits their restitution.
    world_ = std::move(world);
    world_->setGravity(btVector3(0, kGravity, 0));
    world_->getSolverInfo().m_numIterations = kSolverIterations;
    world_->getDispatchInfo().m_allowedCcdPenetration = kAllowedCcdPenetration;
    filter_ = std::make_unique<LayerFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Installed once: worlds on other threads may be stepping already.
    static const bool callbacksInstalled = [] {
        gContactStartedCallback = &ContactStarted;
        gContactEndedCallback = &ContactEnded;
        return true;
    }();
    (void)callbacksInstalled;
    LiveWorlds().push_back(this);
    engine_.AddSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(*this);
    // Components outlive the world only when the engine goes down around them: Bullet's
    // objects leave first (the world's destructor touches the ones still in it).
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        world_->removeCollisionObject(world_->getCollisionObjectArray()[i]);
    }
    for (Rigidbody* body : std::vector<Rigidbody*>(bodies_)) body->DetachFromWorld();
    for (Collider* collider : std::vector<Collider*>(standalone_)) collider->DetachFromWorld();
    std::erase(LiveWorlds(), this);
    world_.reset();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    std::shared_ptr<void>& slot = engine.Extension(std::type_index(typeid(PhysicsWorld)));
    if (!slot) slot = std::make_shared<PhysicsWorld>(engine);
    return *static_cast<PhysicsWorld*>(slot.get());
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    return static_cast<PhysicsWorld*>(engine->Extension(std::type_index(typeid(PhysicsWorld))).get());
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    LUVORA_ASSERT(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount, "layers are 0..31");
    auto& masks = LayerMasks();
    if (ignore) {
        masks[static_cast<std::size_t>(a)] &= ~(1u << b);
        masks[static_cast<std::size_t>(b)] &= ~(1u << a);
    } else {
        masks[static_cast<std::size_t>(a)] |= 1u << b;
        masks[static_cast<std::size_t>(b)] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (LayerMasks()[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    LUVORA_ASSERT(std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end(),
                  "a body joins the world twice");
    bodies_.push_back(&body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    LUVORA_ASSERT(
        !stepping_,
        "removing a body while Bullet steps: contact reports come after the step, destroy from there");
    LUVORA_ASSERT(std::find(bodies_.begin(), bodies_.end(), &body) != bodies_.end(),
                  "removing a body that never joined this world");
    std::erase(bodies_, &body);
}
void PhysicsWorld::AddStandalone(Collider& collider) {
    LUVORA_ASSERT(std::find(standalone_.begin(), standalone_.end(), &collider) == standalone_.end(),
                  "a collider joins the world twice");
    standalone_.push_back(&collider);
}
void PhysicsWorld::RemoveStandalone(Collider& collider) {
    LUVORA_ASSERT(
        !stepping_,
        "removing a body while Bullet steps: contact reports come after the step, destroy from there");
    LUVORA_ASSERT(std::find(standalone_.begin(), standalone_.end(), &collider) != standalone_.end(),
                  "removing a collider that never joined this world");
    std::erase(standalone_, &collider);
}

void PhysicsWorld::AddObject(btCollisionObject& object, bool rigid) {
    LUVORA_ASSERT(!stepping_, "adding a body while Bullet steps: contact reports come after the step");
    LUVORA_ASSERT(object.getBroadphaseHandle() == nullptr, "a Bullet object added to a world twice");
    if (rigid) {
        world_->addRigidBody(static_cast<btRigidBody*>(&object));
    } else {
        world_->addCollisionObject(&object);
    }
}

void PhysicsWorld::RemoveObject(btCollisionObject& object, bool rigid) {
    LUVORA_ASSERT(
        !stepping_,
        "removing a body while Bullet steps: contact reports come after the step, destroy from there");
    // Pairs of this object end here: a trigger it was inside hears it leave now, while both
    // colliders still exist; Bullet's own end callbacks then find no pair to report.
    std::vector<std::pair<Collider*, Collider*>> exits;  // (remaining, leaving)
    pairContacts_.EraseIf([&](const PairKey& pair, int) {
        if (pair.a != &object && pair.b != &object) return false;
        const btCollisionObject* other = pair.a == &object ? pair.b : pair.a;
        Collider* leaving = Collider::FromBullet(&object);
        Collider* remaining = Collider::FromBullet(other);
        if (leaving && remaining && (leaving->isTrigger || remaining->isTrigger)) {
            exits.emplace_back(remaining, leaving);
        }
        return true;
    });
    predictedHits_.EraseIf(
        [&object](const PairKey& pair, std::uint64_t) { return pair.a == &object || pair.b == &object; });
    for (Event& event : pending_) {
        if (event.pair.a == &object || event.pair.b == &object) event.cancelled = true;
    }
    static_cast<ReportingDynamicsWorld&>(*world_).ReleasePredictiveContactsOf(
        object);  // made by the constructor
    if (rigid) {
        world_->removeRigidBody(static_cast<btRigidBody*>(&object));
    } else {
        world_->removeCollisionObject(&object);
    }
    // Hash order is not stable between runs; the order the colliders joined in is.
    std::sort(exits.begin(), exits.end(),
              [](const auto& x, const auto& y) { return x.first->serial() < y.first->serial(); });
    for (auto& [remaining, leaving] : exits) {
        Ref<Collider> alive(remaining);
        GameObject& object2 = remaining->gameObject();
        if (!object2.activeInHierarchy()) continue;
        for (std::size_t i = 0; i < object2.components().size() && alive; ++i) {
            Component* component = object2.components()[i].get();
            if (component->IsAlive()) component->OnTriggerExit(*leaving);
        }
    }
}

void PhysicsWorld::OnPredictedContact(btPersistentManifold* manifold) {
    if (manifold->getNumContacts() == 0) return;
    const PairKey key = KeyOf(manifold->getBody0(), manifold->getBody1());
    if (pairContacts_.Contains(key)) return;  // already touching
    auto [seen, fresh] = predictedHits_.TryEmplace(key, steps_);
    const bool recent = !fresh && *seen + kPredictedWindow >= steps_;
    *seen = steps_;
    if (recent) return;  // the same approach, seen again
    QueueEnter(manifold, key);
}

void PhysicsWorld::OnManifoldStarted(btPersistentManifold* manifold) {
    if (!startedManifolds_.TryEmplace(manifold, true).second) return;
    const PairKey key = KeyOf(manifold->getBody0(), manifold->getBody1());
    if (++*pairContacts_.TryEmplace(key, 0).first != 1) return;
    // A hit already reported from its speculative contact, now resting against the wall.
    if (const std::uint64_t* predicted = predictedHits_.Find(key)) {
        const bool recent = *predicted + kPredictedWindow >= steps_;
        predictedHits_.Erase(key);
        if (recent) return;
    }
    QueueEnter(manifold, key);
}

void PhysicsWorld::QueueEnter(btPersistentManifold* manifold, const PairKey& key) {
    Collider* a = Collider::FromBullet(key.a);
    Collider* b = Collider::FromBullet(key.b);
    if (!a || !b) return;
    const bool trigger = a->isTrigger || b->isTrigger;
    if (trigger) {
        // Out and back in within one step is no change.
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            if (it->pair == key && !it->cancelled) {
                if (it->kind == EventKind::TriggerExit) {
                    it->cancelled = true;
                    return;
                }
                break;
            }
        }
    }
    Event event{trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, key,
                Collider::FromBullet(manifold->getBody0()), Collider::FromBullet(manifold->getBody1())};
    event.velocityA = VelocityOf(manifold->getBody0());
    event.velocityB = VelocityOf(manifold->getBody1());
    if (manifold->getNumContacts() > 0) {
        const btManifoldPoint& point = manifold->getContactPoint(0);
        event.point = ToGlm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
        event.normalOnB = ToGlm(point.m_normalWorldOnB);  // from body1 toward body0
    }
    pending_.push_back(event);
}

void PhysicsWorld::OnManifoldEnded(btPersistentManifold* manifold) {
    if (!startedManifolds_.Erase(manifold)) return;  // predictive contacts never start
    const PairKey key = KeyOf(manifold->getBody0(), manifold->getBody1());
    int* manifolds = pairContacts_.Find(key);
    if (!manifolds) return;  // its object left; reported then
    if (--*manifolds > 0) return;
    pairContacts_.Erase(key);
    Collider* a = Collider::FromBullet(key.a);
    Collider* b = Collider::FromBullet(key.b);
    if (!a || !b || !(a->isTrigger || b->isTrigger)) return;
    pending_.push_back(Event{EventKind::TriggerExit, key, Collider::FromBullet(manifold->getBody0()),
                             Collider::FromBullet(manifold->getBody1())});
}

void PhysicsWorld::FixedStep(double seconds) {
    LUVORA_ASSERT(!stepping_, "a fixed step started from inside the physics step");
    // Iterate by index: a body may leave (but never join) while its designer fields apply.
    [[maybe_unused]] const std::size_t bodiesBefore = bodies_.size();
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->PreStep();
    LUVORA_ASSERT(bodies_.size() <= bodiesBefore, "a body joined the world while designer fields applied");
    for (std::size_t i = 0; i < standalone_.size(); ++i) standalone_[i]->FollowTransform();

    stepping_ = true;
    world_->stepSimulation(static_cast<btScalar>(seconds), 0);
    bounce_.Apply();
    stepping_ = false;
    ++steps_;
    if (!predictedHits_.empty() && steps_ % 64 == 0) {
        predictedHits_.EraseIf(
            [this](const PairKey&, std::uint64_t seen) { return seen + kPredictedWindow < steps_; });
    }

    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->PostStep();

    // Reports run game code, which may add events (bodies leaving triggers) as it goes.
    delivering_.swap(pending_);
    pending_.clear();
    for (const Event& event : delivering_) {
        if (!event.cancelled) Deliver(event);
    }
    delivering_.clear();
}

void PhysicsWorld::Deliver(const Event& event) {
    auto send = [&](const Ref<Collider>& self, const Ref<Collider>& other, glm::vec3 selfVelocity,
                    glm::vec3 otherVelocity, glm::vec3 normalTowardSelf) {
        if (!self || !other) return;
        GameObject& object = self->gameObject();
        if (!object.activeInHierarchy()) return;
        Collision collision;
        if (event.kind == EventKind::CollisionEnter) {
            collision.gameObject = &other->gameObject();
            collision.collider = other.Get();
            collision.rigidbody = other->attachedRigidbody();
            collision.relativeVelocity = otherVelocity - selfVelocity;
            collision.point = event.point;
            collision.normal = normalTowardSelf;
        }
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            if (!self || !other) return;
            Component* component = object.components()[i].get();
            if (!component->IsAlive()) continue;
            switch (event.kind) {
                case EventKind::CollisionEnter:
                    component->OnCollisionEnter(collision);
                    break;
                case EventKind::TriggerEnter:
                    component->OnTriggerEnter(*other);
                    break;
                case EventKind::TriggerExit:
                    component->OnTriggerExit(*other);
                    break;
            }
        }
    };
    send(event.a, event.b, event.velocityA, event.velocityB, event.normalOnB);
    send(event.b, event.a, event.velocityB, event.velocityA, -event.normalOnB);
}

}  // namespace luvora

namespace luvora {

namespace {

/// The nearest hit that is not a trigger; allocates nothing, unlike Bullet's all-hits callback.
struct NearestSolidHit final : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        const Collider* collider = Collider::FromBullet(result.m_collisionObject);
        if (!collider || collider->isTrigger) return m_closestHitFraction;  // look past it
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;  // only nearer hits from now on
    }
};

}  // namespace

Collider* PhysicsWorld::Raycast(glm::vec3 from, glm::vec3 to) {
    NearestSolidHit hit;
    world_->rayTest(ToBullet(from), ToBullet(to), hit);
    return hit.hasHit() ? Collider::FromBullet(hit.m_collisionObject) : nullptr;
}

}  // namespace luvora
