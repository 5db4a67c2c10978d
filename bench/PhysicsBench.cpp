// Physics step cost: balls in the ring maze through our layer against a bare Bullet world.
#include "physics/PhysicsTestScene.h"
#include "physics/PhysicsWorld.h"
#include "physics/RingArcCollider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace luvora {
namespace {

// Times one fixed physics step twice over, for 50 and 500 balls: once through the engine with a
// loaded maze scene, once with Bullet objects built by hand. Both benchmarks build their maze, run
// the settling steps untimed, then time only the forces and the step. Afterwards both hand their
// Bullet world to the same counting function, so differing counters reveal that the two timings
// cover different work. A change to the maze, the balls or the attraction on one side has to be
// mirrored on the other.
constexpr int kSettleSteps = 100;  // let the balls pile up before measuring

/// What the last step worked on, to check both worlds simulate the same thing: broadphase
/// pairs, manifolds, contact points in them, and the bodies' CCD settings.
void CountWork(benchmark::State& state, btDiscreteDynamicsWorld& world) {
    btDispatcher& dispatcher = *world.getDispatcher();
    int points = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        // A manifold can exist for a pair that has no contact points at the moment, so the points
        // are summed separately from the manifold count.
        points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    }
    state.counters["pairs"] = world.getPairCache()->getNumOverlappingPairs();
    state.counters["manifolds"] = dispatcher.getNumManifolds();
    state.counters["points"] = points;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* object = world.getCollisionObjectArray()[i];
        // Only the first dynamic body is read, which stands for the rest as long as all balls
        // share their CCD settings. With no dynamic body the two counters are left out.
        if (object->isStaticOrKinematicObject()) continue;
        state.counters["ccdSwept"] = object->getCcdSweptSphereRadius();
        state.counters["ccdThreshold"] = object->getCcdMotionThreshold();
        break;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    EngineOptions options;
    options.projectRoot = LUVORA_SOURCE_DIR;
    options.dataPath = (std::filesystem::temp_directory_path() / "luvora-bench").string();
    options.logToFile = false;
    Engine engine(options);
    const int balls = static_cast<int>(state.range(0));
    if (Status loaded =
            engine.scenes().LoadSceneNow("Bench", [&](Scene& scene) { testing::BuildMaze(scene, balls); });
        !loaded)
        return state.SkipWithError(loaded.Reason().c_str());
    for (int i = 0; i < kSettleSteps; ++i) engine.RunFrame(Clock::kFixedDeltaTime);
    World& world = engine.world();
    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    for (auto _ : state) {
        // Forces come before the step, as in the bare version; applied after it, they would act
        // one step late. The rest of the frame, which the settling loop did run, stays out of the
        // timing.
        world.RunFixedUpdate();  // the attraction forces
        physics.FixedStep(Clock::kFixedDeltaTime);
    }
    // Counts ball steps, so 1000 iterations with 50 balls report 50,000 items and the rates for
    // both ball counts can be compared.
    state.SetItemsProcessed(state.iterations() * balls);
    CountWork(state, physics.bullet());
}
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

/// The same maze, balls and attraction written directly against Bullet.
void BM_BareBulletStep(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above. They are declared first so that they are
    // destroyed after it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    world.getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
    world.getDispatchInfo().m_allowedCcdPenetration = PhysicsWorld::kAllowedCcdPenetration;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto addStatic = [&](std::unique_ptr<btCollisionShape> shape, btVector3 at, float friction,
                         float restitution) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setFriction(friction);
        object->setRestitution(restitution);
        // The mask is every group except static, so the floor and rings never form pairs with each
        // other, only with the balls.
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Bullet stores raw pointers, so these vectors own the shapes and objects. Moving a
        // unique_ptr leaves the object at its address, so the pointers stay valid.
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(object));
    };
    // These are half extents: the box is 0.3 high and centred at -0.15, which puts its top at y =
    // 0.
    addStatic(std::make_unique<btBoxShape>(btVector3(2.3f, 0.15f, 2.3f)), btVector3(0, -0.15f, 0), 0.8f, 0);
    // The same rings as the scene maze, from the same collider code.
    struct Ring {
        float radius, gap;
        bool hasGap;
    };
    for (Ring r :
         {Ring{1.89f, 0, false}, Ring{1.39f, 90, true}, Ring{0.89f, 270, true}, Ring{0.39f, 0, true}}) {
        RingArcCollider ring;
        ring.innerRadius = r.radius - 0.04f;
        ring.outerRadius = r.radius + 0.04f;
        if (r.hasGap) {
            // Turns an opening 0.36 long, measured along the arc, into degrees. At radius 1.39
            // that is about 14.8, so with r.gap = 90 the wall starts near 97.4 and sweeps 345.2,
            // leaving the opening centred on 90. Smaller rings get a wider angle for the same
            // length.
            const float gap = 0.36f / r.radius * 57.29578f;
            ring.startAngle = r.gap + gap / 2;
            ring.sweepAngle = 360 - gap;
        }
        addStatic(ring.CreateShape(glm::vec3(1.0f)), btVector3(0, 0, 0), 0.3f, 0.3f);
    }

    // One shape serves all bodies, and so does the inertia computed for mass 1.
    btSphereShape sphere(0.12f);
    btVector3 inertia;
    sphere.calculateLocalInertia(1, inertia);
    const btVector3 attractor(0, 0.12f, -2.28f);
    const AnimationCurve falloff = Attraction::DefaultFalloff();
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < balls; ++i) {
        // Successive balls turn by the golden angle, in radians, which keeps them from lining up
        // in spokes. The square root spaces them outwards: with 50 balls the radius runs from 0.71
        // to about 1.69.
        const float angle = static_cast<float>(i) * 2.39996f;
        const float radius =
            0.6f + 1.1f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(balls));
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(),
                        btVector3(radius * std::sin(angle), 0.12f + 0.25f * static_cast<float>(i % 4),
                                  radius * std::cos(angle))));
        body->setFriction(0.5f);
        body->setRestitution(0.3f);
        body->setRollingFriction(0.005f);
        body->setSpinningFriction(0.1f);
        // Sleeping bodies would drop out of the simulation once the pile rests, and the measured
        // steps would get cheaper.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setCcdMotionThreshold(0.012f);
        body->setCcdSweptSphereRadius(0.108f);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    auto step = [&] {
        for (auto& body : bodies) {
            const btVector3 offset = attractor - body->getWorldTransform().getOrigin();
            const btScalar distance = offset.length();
            // A ball sitting on the attractor gets no force instead of a division by zero.
            const btVector3 direction = distance > 0.00001f ? offset / distance : btVector3(0, 0, 0);
            body->applyCentralForce(direction * 30 * falloff.Evaluate(std::min(distance / 10, btScalar(1))));
        }
        // Zero substeps makes Bullet advance once by exactly this time, without accumulating or
        // splitting it. The call also clears the forces, so they are applied anew before each
        // step.
        world.stepSimulation(static_cast<btScalar>(Clock::kFixedDeltaTime), 0);
    };
    for (int i = 0; i < kSettleSteps; ++i) step();
    for (auto _ : state) step();
    state.SetItemsProcessed(state.iterations() * balls);
    CountWork(state, world);
    // The bodies and statics are destroyed before the world, whose destructor still visits the
    // objects left in it, so they are taken out first.
    for (auto& body : bodies) world.removeRigidBody(body.get());
    for (auto& object : statics) world.removeCollisionObject(object.get());
}
BENCHMARK(BM_BareBulletStep)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace luvora
