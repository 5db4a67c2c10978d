// Changing the Bullet world from inside its step stops debug and sanitizer builds at once.
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

#ifndef NDEBUG

using testing::HeadlessGame;

// Each case builds a one-ball scene, runs a frame so that the physics world exists, then hooks
// Bullet's tick callback and expects the next frames to abort with a given message. The callback
// is a plain function that can capture nothing, so the case and the ball reach it through globals.
GameObject* AddBall(Scene& scene, const char* name) {
    GameObject* ball = scene.CreateObject(name);
    ball->transform().SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.12f;
    ball->AddComponent<Rigidbody>();
    return ball;
}

/// What runs inside Bullet's step: its tick callback is the one hook that does.
struct MidStep {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; the ball
    // comes in as an argument.
    void (*change)(GameObject& ball);
    const char* message;
};

MidStep* g_midStep = nullptr;
GameObject* g_ball = nullptr;

void OnTick(btDynamicsWorld*, btScalar) {
    if (g_midStep) g_midStep->change(*g_ball);
}

TEST(PhysicsAssertDeathTest, TheWorldChangedInsideTheStep) {
    MidStep cases[] = {
        {"a body leaves", [](GameObject& ball) { ball.SetActive(false); },
         "removing a body while Bullet steps"},
        {"a collider joins", [](GameObject&) { CreateGameObject("late")->AddComponent<SphereCollider>(); },
         "adding a body while Bullet steps"},
    };
    for (MidStep& midStep : cases) {
        SCOPED_TRACE(midStep.name);
        HeadlessGame game;
        game.LoadScene([&](Scene& scene) { g_ball = AddBall(scene, "ball"); });
        game.RunFrames(1);
        PhysicsWorld* world = PhysicsWorld::Find();
        ASSERT_NE(world, nullptr);
        world->bullet().setInternalTickCallback(&OnTick);
        g_midStep = &midStep;
        // The frames run in a child process that dies, so this process's world never takes the
        // forbidden change and the loop can go on to the next case.
        EXPECT_DEATH(game.RunFrames(3), midStep.message);
        g_midStep = nullptr;
    }
}

#endif

}  // namespace
}  // namespace luvora
