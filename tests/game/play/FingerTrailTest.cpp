// Finger trails follow the finger at a fixed depth and stay behind when it lifts.
#include "engine/render/Camera.h"
#include "game/play/FingerTrail.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Plays a scripted run in steps of 0.02 s, so frame n handles the event stamped n times 0.02. The
// tests on x follow from the screen positions: 640 is the centre and gives 0, 960 lies to the
// right and 320 to the left.
TEST(FingerTrail, FollowsTheNewestFingerAndStaysWhenLifted) {
    InputScript script;
    // An empty reason means that the script was parsed.
    ASSERT_EQ(InputScript::Parse(R"({"kind":"clock","dt":0.02}
{"t":0.02,"kind":"down","finger":0,"pos":[640,360]}
{"t":0.04,"kind":"move","finger":0,"pos":[960,360]}
{"t":0.06,"kind":"up","finger":0,"pos":[960,360]}
{"t":0.10,"kind":"down","finger":0,"pos":[640,360]}
{"t":0.12,"kind":"down","finger":1,"pos":[320,360]}
)",
                                 "trail.jsonl", script)
                  .Reason(),
              "");
    HeadlessGame game;
    testing::ScriptedInput input(game, script);
    FingerTrail* trail = nullptr;
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("Camera")->AddComponent<Camera>();
        trail = scene.CreateObject("Trails")->AddComponent<FingerTrail>();
        // A bare object named Trail is enough, as the test looks only at its position and counts
        // it by name.
        trail->trailTemplate = std::make_shared<Prefab>(
            Prefab{"test/Trail.prefab.json", nlohmann::json::parse(R"({"name": "Trail"})")});
    });
    input.Run(1);
    GameObject* first = trail->currentTrail.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->transform().position().x, 0.0f, 1e-4);
    EXPECT_NEAR(first->transform().position().z, FingerTrail::kDepth, 1e-3);
    input.Run(1);
    EXPECT_GT(first->transform().position().x, 1.0f);
    EXPECT_NEAR(first->transform().position().z, FingerTrail::kDepth, 1e-3);
    input.Run(1);
    // The lift drops the reference but not the object, so first can still be read below.
    EXPECT_FALSE(trail->currentTrail);
    const glm::vec3 left = first->transform().position();
    // Runs to 0.12 s, past an idle frame and the two new touches.
    input.Run(3);
    GameObject* newest = trail->currentTrail.Get();
    ASSERT_NE(newest, nullptr);
    EXPECT_NE(newest, first);
    EXPECT_EQ(first->transform().position(), left);     // a finished trail stays where it was
    EXPECT_LT(newest->transform().position().x, 0.0f);  // both fingers move it; the last one wins
    int trails = 0;
    for (const auto& root : game.activeScene().roots()) trails += root->name == "Trail";
    // Three touches went down, and each left its own trail among the scene's root objects.
    EXPECT_EQ(trails, 3);
}

}  // namespace
}  // namespace luvora
