// Level mechanisms: walls, button gates, rotators, bobbing gates, zones, paused starts, FPS.
#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/core/Rotator.h"
#include "game/play/BreakingWall.h"
#include "game/play/ButtonGate.h"
#include "game/play/FpsManager.h"
#include "game/play/StartLevelWithPause.h"
#include "game/play/TImeManager.h"
#include "game/play/TimeGate.h"
#include "game/play/Zone.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// A ball (tagged, with a body) and a plain object, for collisions and triggers.
struct Bodies {
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
    SphereCollider* collider = nullptr;
    // Has neither the "Ball" tag nor a body: the object that mechanisms must ignore.
    SphereCollider* stone = nullptr;

    // Call it while the scene is being built, before any other member is used; the pointers stay
    // null until then.
    void Make(Scene& scene) {
        ball = scene.CreateObject("Ball");
        ball->tag = "Ball";
        body = ball->AddComponent<Rigidbody>();
        // Without gravity the ball keeps the speed a test gives it.
        body->useGravity = false;
        collider = ball->AddComponent<SphereCollider>();
        stone = scene.CreateObject("Stone")->AddComponent<SphereCollider>();
    }
    // Sets the ball's speed and describes the hit, without a physics step. The speed is carried by
    // the body and not by the Collision itself, so hand the result over before calling this again.
    Collision HitAt(float speed) {
        body->SetVelocity({speed, 0.0f, 0.0f});
        return Collision{ball, collider, body};
    }
};

TEST(BreakingWall, OnlyHardHitsCountAndTheLastBreaksIt) {
    HeadlessGame game;
    BreakingWall* wall = nullptr;
    Bodies b;
    game.LoadScene([&](Scene& scene) {
        wall = scene.CreateObject("Wall")->AddComponent<BreakingWall>();
        b.Make(scene);
    });
    // The null body matters too: the wall has to turn this hit away without reading a speed from
    // it.
    wall->OnCollisionEnter(Collision{&b.stone->gameObject(), b.stone, nullptr});  // not a ball
    for (float speed : {12.0f, 8.0f, 11.0f}) wall->OnCollisionEnter(b.HitAt(speed));
    EXPECT_TRUE(wall->gameObject().activeSelf());
    EXPECT_TRUE(game.log().Contains("Not enough force to break : 8"));
    // Of 12, 8 and 11, the two that reach the force of 10 are counted. The weak hit adds nothing
    // and does not reset the count either.
    EXPECT_FLOAT_EQ(wall->currentHit, 2.0f);
    wall->OnCollisionEnter(b.HitAt(10.0f));  // exactly the force counts
    EXPECT_FALSE(wall->gameObject().activeSelf());
}

// The count is compared after a hit has been counted, so 0 behaves like 1: the wall neither breaks
// by itself nor from the weak hit of 3, but from the first one that is hard enough.
TEST(BreakingWall, ZeroOrOneHitsBreakOnTheFirstCountingHit) {
    for (float hits : {0.0f, 1.0f}) {
        HeadlessGame game;
        BreakingWall* wall = nullptr;
        Bodies b;
        game.LoadScene([&](Scene& scene) {
            wall = scene.CreateObject("Wall")->AddComponent<BreakingWall>();
            wall->NumberOfHitsToBreak = hits;
            b.Make(scene);
        });
        wall->OnCollisionEnter(b.HitAt(3.0f));
        EXPECT_TRUE(wall->gameObject().activeSelf());
        wall->OnCollisionEnter(b.HitAt(15.0f));
        EXPECT_FALSE(wall->gameObject().activeSelf()) << hits;
    }
}

TEST(ButtonGate, SinksStaysRisesAndShowsTheButtonAgain) {
    HeadlessGame game;
    ButtonGate* button = nullptr;
    GameObject* gate = nullptr;
    MeshRenderer* mesh = nullptr;
    Bodies b;
    game.LoadScene([&](Scene& scene) {
        gate = scene.CreateObject("Gate");
        gate->transform().SetPosition({0.0f, 1.0f, 4.0f});
        GameObject* pad = scene.CreateObject("Button");
        mesh = pad->AddComponent<MeshRenderer>();
        button = pad->AddComponent<ButtonGate>();
        button->Gate = gate;
        // The gate sinks by 2, from a height of 1 to -1. The value in `speed` is the duration of
        // the move in seconds, so 0.5 means half a second for the whole way, not half a unit a
        // second.
        button->DoDownUnit = 2.0f;
        button->speed = 0.5f;
        button->stayDownTime = 3.0f;
        b.Make(scene);
    });
    game.RunFrames(1);
    button->OnTriggerEnter(*b.stone);  // not a ball
    EXPECT_TRUE(mesh->enabled());
    button->OnTriggerEnter(*b.collider);
    // The button disappears by switching off its renderer; its object stays in the scene, and the
    // same renderer comes back at the end.
    EXPECT_FALSE(mesh->enabled());
    game.RunFrames(26);  // 0.52 s
    EXPECT_NEAR(gate->transform().position().y, -1.0f, 1e-4);
    // If this second press restarted the stay of 3 s, the gate would still be down at 3.52 s,
    // where it is expected to be rising.
    button->OnTriggerEnter(*b.collider);  // while down: changes nothing
    game.RunFrames(140);                  // 3.32 s in all: still down
    EXPECT_NEAR(gate->transform().position().y, -1.0f, 1e-4);
    game.RunFrames(10);  // 3.52 s: rising
    EXPECT_GT(gate->transform().position().y, -1.0f);
    EXPECT_FALSE(mesh->enabled());
    // This reaches 4.12 s, past the end of the cycle at 0.5 + 3 + 0.5 = 4 s. The button shows
    // again and IsDown clears once the gate is back up, not when it starts to rise.
    game.RunFrames(30);
    EXPECT_NEAR(gate->transform().position().y, 1.0f, 1e-4);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(button->IsDown);
}

// Heading in degrees from +z toward +x. It jumps from 180 to -180, so the rotator test keeps its
// turns between 0 and 90.
float Yaw(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(Rotator, FlipsEveryIntervalAndStopsWithTheGame) {
    HeadlessGame game;
    Rotator* rotator = nullptr;
    game.LoadScene([&](Scene& scene) {
        rotator = scene.CreateObject("Ring")->AddComponent<Rotator>();
        rotator->rotationSpeed = 45.0f;  // degrees per second about up
        rotator->CanChangeDirection = true;
        rotator->ChangeDirectionTime = 2.0f;
    });
    game.RunFrames(101);  // 2 s one way (the wait began in the first frame)
    // 45 degrees a second for 2 s. One frame turns the ring by 0.9 degrees, so the tolerance of 1
    // allows for a flip that falls one frame earlier or later.
    EXPECT_NEAR(Yaw(rotator->transform()), 90.0f, 1.0f);
    EXPECT_EQ(rotator->Direction, -1);
    game.RunFrames(100);  // 2 s back
    EXPECT_NEAR(Yaw(rotator->transform()), 0.0f, 1.0f);
    EXPECT_EQ(rotator->Direction, 1);
    Time::SetTimeScale(0.0f);
    // These 300 frames would be 6 s of play, enough for three flips; with the time scale at 0
    // neither the turning nor the wait for the next flip moves on.
    game.RunFrames(300);
    EXPECT_NEAR(Yaw(rotator->transform()), 0.0f, 1.0f);
    EXPECT_EQ(rotator->Direction, 1);  // no flips while paused
    // The time scale is still 0, so the 45 degrees after 50 frames come from real time: 1 s at 45
    // degrees a second.
    rotator->ignoreTimeScale = true;
    game.RunFrames(50);
    EXPECT_NEAR(Yaw(rotator->transform()), 45.0f, 1.0f);
}

TEST(TimeGate, BobsUpAndDownForever) {
    HeadlessGame game;
    TimeGate* gate = nullptr;
    game.LoadScene([&](Scene& scene) {
        gate = scene.CreateObject("Gate")->AddComponent<TimeGate>();
        gate->transform().SetPosition({1.0f, 0.5f, 2.0f});
    });
    game.RunFrames(1);
    // The second cycle shows that the movement repeats and that the gate returns to its own
    // starting height of 0.5 without drifting. The rise is 1.8, measured from where the gate was
    // placed.
    for (int cycle = 0; cycle < 2; ++cycle) {
        game.RunFrames(250);  // 5 s up
        EXPECT_NEAR(gate->transform().position().y, 2.3f, 0.01f);
        game.RunFrames(250);  // 5 s down
        EXPECT_NEAR(gate->transform().position().y, 0.5f, 0.01f);
    }
    EXPECT_FLOAT_EQ(gate->transform().position().x, 1.0f);
}

TEST(Zone, ABallInsideIsHeavyAndGetsItsValuesBack) {
    HeadlessGame game;
    Zone* zone = nullptr;
    Bodies b;
    game.LoadScene([&](Scene& scene) {
        zone = scene.CreateObject("Zone")->AddComponent<Zone>();
        b.Make(scene);
        // Mass and damping differ from the zone's own values, so the checks after the exit prove
        // that the ball's earlier values were stored and not replaced by fixed defaults.
        b.body->mass = 2.0f;
        b.body->linearDamping = 0.05f;
    });
    zone->OnTriggerEnter(*b.collider);
    EXPECT_FLOAT_EQ(b.body->mass, 10.0f);
    EXPECT_FLOAT_EQ(b.body->linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(b.body->angularDamping, 0.3f);
    zone->OnTriggerExit(*b.collider);
    EXPECT_FLOAT_EQ(b.body->mass, 2.0f);
    EXPECT_FLOAT_EQ(b.body->linearDamping, 0.05f);
    // Never set by this test, so 0 is what the body had before it entered; the zone has to store
    // this value along with the other two.
    EXPECT_FLOAT_EQ(b.body->angularDamping, 0.0f);
}

TEST(StartLevelWithPause, TheCountdownWaitsForAControl) {
    HeadlessGame game;
    TImeManager* timer = nullptr;
    game.LoadScene([&](Scene& scene) {
        timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
        scene.CreateObject("Pause")->AddComponent<StartLevelWithPause>();
    });
    game.RunFrames(1);  // that frame's time was measured before the pause
    const float left = timer->RemainingTimer;
    game.RunFrames(50);
    EXPECT_FLOAT_EQ(timer->RemainingTimer, left);
    EXPECT_TRUE(game.log().Contains("Game started in paused state."));
    // Restart is the control that ends the pause. The countdown goes on from where it stood, so 50
    // frames of 0.02 s take exactly 1 s off `left`.
    timer->Restart();
    game.RunFrames(50);
    EXPECT_NEAR(timer->RemainingTimer, left - 1.0f, 1e-3);
}

TEST(FpsManager, SetsTheFrameRateAndShowsTheRate) {
    HeadlessGame game;
    Text* label = nullptr;
    game.LoadScene([&](Scene& scene) {
        auto* fps = scene.CreateObject("Fps")->AddComponent<FpsManager>();
        // A target of 30 while the frames below run at 60 keeps the two apart: the first check
        // sees the setting, the label the measured rate.
        fps->TestingFps = 30;
        label = scene.CreateObject("Label")->AddComponent<Text>();
        fps->fpsText = label;
    });
    game.RunFrames(2, 0.0166667);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // 1 / 0.0166667 is slightly under 60, so the rate must be rounded; cutting off the fraction
    // would show 59.
    EXPECT_EQ(label->text, "FPS: 60");
}

}  // namespace
}  // namespace luvora
