// Bodies under gravity, contact and trigger reports, leaving triggers, layers, field changes.
#include "physics/PhysicsTestScene.h"
#include "physics/PhysicsWorld.h"
#include "physics/ReportingDynamicsWorld.h"
#include "support/HeadlessGame.h"

#include <btBulletDynamicsCommon.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;
using ::testing::UnorderedElementsAre;

/// Writes every report it gets as "object.Hook(other)".
class ContactSpy : public Component {
public:
    explicit ContactSpy(std::vector<std::string>* log) : log_(log) {}
    std::vector<Collision> collisions;
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        log_->push_back(gameObject().name + ".Enter(" + c.gameObject->name + ")");
    }
    void OnTriggerEnter(Collider& other) override {
        log_->push_back(gameObject().name + ".TriggerEnter(" + other.gameObject().name + ")");
    }
    void OnTriggerExit(Collider& other) override {
        log_->push_back(gameObject().name + ".TriggerExit(" + other.gameObject().name + ")");
    }

private:
    std::vector<std::string>* log_;
};

GameObject* AddFloor(Scene& scene) {
    GameObject* floor = scene.CreateObject("floor");
    floor->layer = 7;
    floor->tag = "Maze";
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
    return floor;
}

GameObject* AddBall(Scene& scene, const char* name, glm::vec3 at) {
    GameObject* ball = scene.CreateObject(name);
    ball->layer = 6;
    ball->tag = "Ball";
    ball->transform().SetPosition(at);
    ball->AddComponent<SphereCollider>()->radius = 0.12f;
    ball->AddComponent<Rigidbody>();
    return ball;
}

GameObject* AddTrigger(Scene& scene, const char* name, glm::vec3 at, glm::vec3 size) {
    GameObject* zone = scene.CreateObject(name);
    zone->transform().SetPosition(at);
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return zone;
}

TEST(PhysicsWorld, BallFallsAtStandardGravityAndItsLandingReportsLayerTagAndImpactSpeed) {
    std::vector<std::string> log;
    HeadlessGame game;
    GameObject* ball = nullptr;
    ContactSpy* spy = nullptr;
    game.LoadScene([&](Scene& scene) {
        AddFloor(scene)->AddComponent<ContactSpy>(&log);
        ball = AddBall(scene, "ball", {0, 2.12f, 0});
        spy = ball->AddComponent<ContactSpy>(&log);
    });
    game.RunFrames(10);  // 0.2 s of free fall: y = 2.12 - g t^2 / 2 within a step's error
    EXPECT_NEAR(ball->transform().position().y, 2.12f - 0.5f * 9.81f * 0.04f, 0.05f);
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.2f, 1e-3f);
    game.RunFrames(100);
    EXPECT_NEAR(ball->transform().position().y, 0.12f, 0.01f);
    // The landing is reported to both sides (a small rebound may add a later, slower pair).
    ASSERT_GE(log.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 2),
                UnorderedElementsAre("floor.Enter(ball)", "ball.Enter(floor)"));
    const Collision& hit = spy->collisions.front();
    EXPECT_EQ(hit.gameObject->layer, 7);
    EXPECT_EQ(hit.gameObject->tag, "Maze");
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Falling 2 m: about 6.3 m/s at impact, the floor's speed minus the ball's points up.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.5f);  // seen a step ahead
    EXPECT_GT(hit.normal.y, 0.9f);
}

TEST(PhysicsWorld, TriggerReportsEnterAndExitToBothSidesOncePerPass) {
    std::vector<std::string> log;
    HeadlessGame game;
    GameObject* ball = nullptr;
    game.LoadScene([&](Scene& scene) {
        ball = AddBall(scene, "ball", {-2, 0.5f, 0});
        ball->GetComponent<Rigidbody>()->useGravity = false;
        ball->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
        ball->AddComponent<ContactSpy>(&log);
        AddTrigger(scene, "goal", {0, 0.5f, 0}, {1, 1, 1})->AddComponent<ContactSpy>(&log);
    });
    game.RunFrames(100);  // 4 m at 2 m/s: in at x = -0.62, out at x = 0.62
    EXPECT_THAT(log, ElementsAre("ball.TriggerEnter(goal)", "goal.TriggerEnter(ball)",
                                 "ball.TriggerExit(goal)", "goal.TriggerExit(ball)"));
    EXPECT_NEAR(ball->transform().position().x, 2.0f, 1e-3f);  // a trigger pushes nothing
}

TEST(PhysicsWorld, BodyDeactivatedOrDestroyedInsideTriggerLeavesIt) {
    std::vector<std::string> log;
    HeadlessGame game;
    GameObject *first = nullptr, *second = nullptr;
    game.LoadScene([&](Scene& scene) {
        AddFloor(scene);
        first = AddBall(scene, "first", {0, 0.12f, 0});
        second = AddBall(scene, "second", {0.5f, 0.12f, 0});
        AddTrigger(scene, "goal", {0, 0.25f, 0}, {2, 0.5f, 2})->AddComponent<ContactSpy>(&log);
    });
    game.RunFrames(3);
    EXPECT_THAT(log, UnorderedElementsAre("goal.TriggerEnter(first)", "goal.TriggerEnter(second)"));
    log.clear();
    first->SetActive(false);
    EXPECT_THAT(log, ElementsAre("goal.TriggerExit(first)"));
    Destroy(second);
    game.RunFrames(1);
    EXPECT_THAT(log, ElementsAre("goal.TriggerExit(first)", "goal.TriggerExit(second)"));
    log.clear();
    first->SetActive(true);
    game.RunFrames(2);
    EXPECT_THAT(log, ElementsAre("goal.TriggerEnter(first)"));
}

TEST(PhysicsWorld, IgnoredLayersPassThroughEachOther) {
    HeadlessGame game;
    GameObject* ball = nullptr;
    PhysicsWorld::IgnoreLayerCollision(6, 7);
    game.LoadScene([&](Scene& scene) {
        AddFloor(scene);
        ball = AddBall(scene, "ball", {0, 0.5f, 0});
    });
    game.RunFrames(50);
    PhysicsWorld::IgnoreLayerCollision(6, 7, false);
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST(PhysicsWorld, MassAndDampingChangesApplyAtTheNextStep) {
    HeadlessGame game;
    Rigidbody* body = nullptr;
    game.LoadScene([&](Scene& scene) {
        body = AddBall(scene, "ball", {0, 5, 0})->GetComponent<Rigidbody>();
        body->useGravity = false;
    });
    game.RunFrames(1);
    body->mass = 10;
    body->AddForce({10, 0, 0});  // 10 N on 1 kg, but the new mass lands first: 1 m/s^2
    game.RunFrames(1);
    EXPECT_NEAR(body->velocity().x, 0.02f, 1e-5f);
    body->AddForce({1, 0, 0}, ForceMode::Acceleration);
    game.RunFrames(1);
    EXPECT_NEAR(body->velocity().x, 0.04f, 1e-5f);
    body->linearDamping = 0.5f;  // Bullet: v *= (1 - d)^dt each step
    game.RunFrames(1);
    EXPECT_NEAR(body->velocity().x, 0.04f * std::pow(0.5f, 0.02f), 1e-5f);
}

TEST(PhysicsWorld, KinematicBodyFollowsItsTransformAndPushesBalls) {
    HeadlessGame game;
    GameObject *paddle = nullptr, *ball = nullptr;
    game.LoadScene([&](Scene& scene) {
        AddFloor(scene);
        paddle = scene.CreateObject("paddle");
        paddle->transform().SetPosition({-1, 0.2f, 0});
        paddle->AddComponent<BoxCollider>()->size = {0.2f, 0.4f, 1};
        paddle->AddComponent<Rigidbody>()->isKinematic = true;
        ball = AddBall(scene, "ball", {0, 0.12f, 0});
    });
    for (int i = 0; i < 50; ++i) {
        paddle->transform().SetPosition({-1 + 0.04f * static_cast<float>(i), 0.2f, 0});  // 2 m/s
        game.RunFrames(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 0.96f, 1e-5f);
    EXPECT_GT(ball->transform().position().x, 1.0f);
}

TEST(PhysicsWorld, SleepingBodyStaysUntilAForceWakesIt) {
    HeadlessGame game;
    Rigidbody* body = nullptr;
    game.LoadScene([&](Scene& scene) {
        body = AddBall(scene, "ball", {0, 1, 0})->GetComponent<Rigidbody>();
    });
    game.RunFrames(1);
    body->Sleep();
    game.RunFrames(10);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_FLOAT_EQ(body->position().y, body->gameObject().transform().position().y);
    const float y = body->position().y;
    body->AddForce({0, 0, 1});
    game.RunFrames(1);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(body->position().y, y);
}

TEST(PhysicsWorld, ContinuousDetectionSweepsASphereInsideTheShapeAndStopsA30MetrePerSecondBall) {
    HeadlessGame game;
    GameObject* ball = nullptr;
    GameObject *box = nullptr, *offsetBall = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* wall = scene.CreateObject("wall");
        wall->transform().SetPosition({0, 0, 1});
        wall->AddComponent<BoxCollider>()->size = {2, 1, 0.08f};
        ball = AddBall(scene, "ball", {0, 0, 0});
        ball->GetComponent<Rigidbody>()->useGravity = false;
        box = scene.CreateObject("box");
        box->transform().SetPosition({5, 0, 0});
        box->AddComponent<BoxCollider>()->size = {0.2f, 0.4f, 0.6f};
        box->AddComponent<Rigidbody>()->useGravity = false;
        offsetBall = AddBall(scene, "offsetBall", {-5, 0, 0});
        offsetBall->GetComponent<SphereCollider>()->center = {0, 0.3f, 0};
        offsetBall->GetComponent<Rigidbody>()->useGravity = false;
    });
    // 0.9 of the largest sphere inside the shape (a ball's own radius, a box's smallest half
    // size); a swept sphere larger than the shape catches walls the body is not touching.
    for (auto [object, inside] :
         {std::pair{ball, 0.12f}, std::pair{box, 0.1f}, std::pair{offsetBall, 0.12f}}) {
        const btRigidBody& body = *object->GetComponent<Rigidbody>()->bullet();
        EXPECT_NEAR(body.getCcdSweptSphereRadius(), 0.9f * inside, 1e-5f) << object->name;
        EXPECT_NEAR(body.getCcdMotionThreshold(), 0.1f * inside, 1e-6f) << object->name;
    }
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 30});  // 0.6 m a step, the wall 0.08 thick
    game.RunFrames(10);
    EXPECT_LT(ball->transform().position().z, 1 - 0.04f);
}

TEST(PhysicsWorld, ABodyRemovedMidFlightTakesItsSpeculativeContactsAlong) {
    // A fast ball near a wall leaves a speculative contact that Bullet would only release at
    // the next step, after the ball's body has been freed (a scene change did exactly this).
    HeadlessGame game;
    GameObject* ball = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* wall = scene.CreateObject("wall");
        wall->transform().SetPosition({0, 0, 1});
        wall->AddComponent<BoxCollider>()->size = {2, 1, 0.08f};
        ball = AddBall(scene, "ball", {0, 0, 0.3f});
        ball->GetComponent<Rigidbody>()->useGravity = false;
    });
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 30});
    game.RunFrames(1);
    auto& world = static_cast<ReportingDynamicsWorld&>(PhysicsWorld::Of(game.engine()).bullet());
    const btCollisionObject* body = ball->GetComponent<Rigidbody>()->bullet();
    auto names = [&] {
        int count = 0;
        for (int i = 0; i < world.predictiveManifolds().size(); ++i) {
            const btPersistentManifold* m = world.predictiveManifolds()[i];
            count += m->getBody0() == body || m->getBody1() == body;
        }
        return count;
    };
    ASSERT_GT(names(), 0);
    ball->SetActive(false);  // the body leaves the world and is freed
    EXPECT_EQ(names(), 0);
    game.RunFrames(2);  // the next steps release nothing that names it
}

// Where in a step a hit happens depends only on where the ball started; a 6 m/s ball with
// restitution 1 must come back at 6 m/s from any of them.
struct ArrivalCase {
    const char* name;
    bool twoBalls;  // ball against ball at +-6 m/s; otherwise ball against a static wall
    float phase;    // fraction of a step's travel added to the starting gap
};

class ElasticHit : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ElasticHit, KeepsItsSpeedWhateverTheArrivalPhase) {
    constexpr float kSpeed = 6.0f, kRadius = 0.12f, kStep = 0.02f;
    const ArrivalCase& c = GetParam();
    HeadlessGame game;
    Rigidbody *ball = nullptr, *other = nullptr;
    game.LoadScene([&](Scene& scene) {
        auto elastic = [](GameObject* object) {
            for (Collider* collider : object->GetComponents<Collider>()) collider->restitution = 1.0f;
            if (auto* body = object->GetComponent<Rigidbody>()) body->useGravity = false;
            return object->GetComponent<Rigidbody>();
        };
        if (c.twoBalls) {
            // The gap closes at 12 m/s: 0.24 m a step.
            const float gap = (3.0f + c.phase) * 2.0f * kSpeed * kStep;
            ball = elastic(AddBall(scene, "ball", {0, 0, -(kRadius + gap / 2)}));
            other = elastic(AddBall(scene, "other", {0, 0, kRadius + gap / 2}));
        } else {
            GameObject* wall = scene.CreateObject("wall");
            wall->transform().SetPosition({0, 0, 1.04f});  // face at z = 1
            wall->AddComponent<BoxCollider>()->size = {2, 1, 0.08f};
            elastic(wall);
            ball = elastic(AddBall(scene, "ball", {0, 0, 1 - kRadius - (3.0f + c.phase) * kSpeed * kStep}));
        }
    });
    ball->SetVelocity({0, 0, kSpeed});
    if (other) other->SetVelocity({0, 0, -kSpeed});
    game.RunFrames(10);
    // Within 3%: continuous detection lets a ball sink up to a tenth of its radius into a wall,
    // and pushing it out adds a little speed.
    EXPECT_NEAR(ball->velocity().z, -kSpeed, 0.2f);
    EXPECT_NEAR(glm::length(ball->velocity()), kSpeed, 0.2f);
    if (other) {
        EXPECT_NEAR(other->velocity().z, kSpeed, 0.2f);
    }
    EXPECT_LT(ball->position().z, c.twoBalls ? 0.0f : 1.0f - kRadius + 0.01f) << "went through";
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ElasticHit,
    ::testing::Values(
        ArrivalCase{"WallAtStepEnd", false, 0.0f}, ArrivalCase{"WallAtTenthOfStep", false, 0.1f},
        ArrivalCase{"WallAtThirdOfStep", false, 0.33f}, ArrivalCase{"WallAtHalfStep", false, 0.5f},
        ArrivalCase{"WallAtNineTenthsOfStep", false, 0.9f}, ArrivalCase{"BallsAtStepEnd", true, 0.0f},
        ArrivalCase{"BallsAtTenthOfStep", true, 0.1f}, ArrivalCase{"BallsAtThirdOfStep", true, 0.33f},
        ArrivalCase{"BallsAtHalfStep", true, 0.5f}, ArrivalCase{"BallsAtNineTenthsOfStep", true, 0.9f}),
    [](const ::testing::TestParamInfo<ArrivalCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace luvora
