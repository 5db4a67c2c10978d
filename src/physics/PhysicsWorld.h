// The one Bullet world of an engine: stepped by the fixed step, reports contacts after each step.
#pragma once

#include "engine/Engine.h"
#include "engine/FlatHashMap.h"
#include "engine/Ref.h"
#include "physics/SpeculativeBounce.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

namespace luvora {

class Collider;
class Rigidbody;

/// The physics of one engine. Made on first use by a physics component and owned by the
/// engine; components reach it through Of()/Find(). Gravity is fixed at 9.81 m/s^2 down -y:
/// the game steers balls with forces, never by turning gravity.
///
/// Each fixed step: bodies pick up designer-field changes and moved transforms, Bullet steps
/// once, dynamic bodies write their transforms back, then collision and trigger reports are
/// delivered to the components of both objects, in the order Bullet found them.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float kGravity = -9.81f;           ///< m/s^2 along y
    static constexpr int kSolverIterations = 20;        ///< stacked balls settle without jitter
    static constexpr float kAllowedCcdPenetration = 0.005f;  ///< m; no tunnelling up to 30 m/s
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The engine's world, made now if it has none.
    static PhysicsWorld& Of(Engine& engine);
    /// The current engine's world, or nullptr when no physics component ever woke.
    static PhysicsWorld* Find();

    /// Layers `a` and `b` stop (or start again) colliding and triggering. A setting of the
    /// calling thread's engines, like a project setting; every pair collides by default.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    void FixedStep(double seconds) override;

    /// Every rigid body in the world, in the order they joined it.
    const std::vector<Rigidbody*>& rigidbodies() const { return bodies_; }
    std::uint64_t stepCount() const { return steps_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    /// The nearest solid (non-trigger) collider on the segment from `from` to `to`, or nullptr.
    Collider* Raycast(glm::vec3 from, glm::vec3 to);

    // Used by the physics components.
    std::uint64_t NextSerial() { return ++serials_; }
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    /// Puts a Bullet object in the world with the collision filter of its layer.
    void AddObject(btCollisionObject& object, bool rigid);
    /// Takes an object out; every trigger it was inside hears it leave, now.
    void RemoveObject(btCollisionObject& object, bool rigid);

    // Called from Bullet's contact callbacks.
    void OnManifoldStarted(btPersistentManifold* manifold);
    void OnManifoldEnded(btPersistentManifold* manifold);
    /// A speculative contact of this step (before the solver): a hit unless already touching.
    void OnPredictedContact(btPersistentManifold* manifold);

private:
    enum class EventKind { CollisionEnter, TriggerEnter, TriggerExit };
    struct PairKey {
        const btCollisionObject* a;
        const btCollisionObject* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& key) const;
    };
    struct ManifoldHash {
        std::size_t operator()(const btPersistentManifold* manifold) const;
    };
    struct Event {
        EventKind kind;
        PairKey pair;
        Ref<Collider> a, b;
        glm::vec3 velocityA{0.0f}, velocityB{0.0f};  // at the moment of contact
        glm::vec3 point{0.0f}, normalOnB{0.0f};      // normal points from b toward a
        bool cancelled = false;
    };

    static PairKey KeyOf(const btCollisionObject* a, const btCollisionObject* b);
    void Deliver(const Event& event);
    void QueueEnter(btPersistentManifold* manifold, const PairKey& key);

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> standalone_;
    // Flat tables: a new manifold every few steps per ball must not cost an allocation.
    FlatHashMap<const btPersistentManifold*, bool, ManifoldHash> startedManifolds_;
    FlatHashMap<PairKey, int, PairHash> pairContacts_;             // manifolds with points, per pair
    FlatHashMap<PairKey, std::uint64_t, PairHash> predictedHits_;  // pair -> step seen
    SpeculativeBounce bounce_;
    std::vector<Event> pending_;
    std::vector<Event> delivering_;
    std::uint64_t steps_ = 0;
    std::uint64_t serials_ = 0;
    bool stepping_ = false;
};

}  // namespace luvora
