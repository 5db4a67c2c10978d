// Camera shake: local x/y only, linear decay, restart from full, zero duration, one instance.
#include "engine/Time.h"
#include "game/play/Camerashake.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace luvora {
namespace {

using testing::HeadlessGame;

constexpr glm::vec3 kRest{1.0f, 2.0f, 3.0f};

Camerashake* LoadCamera(HeadlessGame& game) {
    Camerashake* shake = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* camera = scene.CreateObject("Camera", scene.CreateObject("Rig"));
        camera->transform().SetLocalPosition(kRest);
        shake = camera->AddComponent<Camerashake>();
    });
    return shake;
}

glm::vec3 Offset(const Camerashake& shake) {
    return shake.transform().localPosition() - kRest;
}

TEST(Camerashake, MovesOnlyInLocalXYWithinADecayingBoundAndEndsAtRest) {
    HeadlessGame game;
    Camerashake* shake = LoadCamera(game);
    shake->Shake(0.5f, 0.4f);
    for (int frame = 0; frame < 20; ++frame) {
        const glm::vec3 offset = Offset(*shake);
        EXPECT_EQ(offset.z, 0.0f);
        // Started between frames, the shake first moves again in the second frame after it; the
        // offset shown now used the damping of the game time counted before it.
        const float counted = static_cast<float>(std::max(0, frame - 2)) * 0.02f;
        EXPECT_LE(glm::length(glm::vec2(offset)), 0.5f * (1.0f - counted / 0.4f) + 1e-5f) << frame;
        game.RunFrames(1);
    }
    game.RunFrames(2);
    EXPECT_EQ(shake->transform().localPosition(), kRest);
    EXPECT_FALSE(shake->_shakeRoutine);
}

TEST(Camerashake, ASecondShakeRestartsForItsFullDuration) {
    HeadlessGame game;
    Camerashake* shake = LoadCamera(game);
    shake->Shake(0.1f, 0.5f);
    game.RunFrames(5);  // 0.1 s in
    shake->Shake(0.1f, 0.5f);
    game.RunFrames(22);  // 0.54 s after the first start: the first would have ended
    EXPECT_NE(Offset(*shake), glm::vec3(0.0f));
    EXPECT_TRUE(shake->_shakeRoutine);
    game.RunFrames(4);  // 0.6 s after the restart
    EXPECT_EQ(Offset(*shake), glm::vec3(0.0f));
}

TEST(Camerashake, ZeroDurationPutsTheCameraBackAtOnce) {
    HeadlessGame game;
    Camerashake* shake = LoadCamera(game);
    shake->Shake(1.0f, 1.0f);
    game.RunFrames(3);
    ASSERT_NE(Offset(*shake), glm::vec3(0.0f));
    shake->ShakeOnce(1.0f, 0.0f);
    EXPECT_EQ(Offset(*shake), glm::vec3(0.0f));
    EXPECT_FALSE(shake->_shakeRoutine);
    game.RunFrames(3);
    EXPECT_EQ(Offset(*shake), glm::vec3(0.0f));
}

TEST(Camerashake, PausedTimeHoldsTheShakeAndDisablingEndsIt) {
    HeadlessGame game;
    Camerashake* shake = LoadCamera(game);
    Time::SetTimeScale(0.0f);
    shake->Shake(0.2f, 0.1f);
    game.RunFrames(20);
    EXPECT_TRUE(shake->_shakeRoutine) << "game time stands still";
    shake->SetEnabled(false);
    EXPECT_EQ(Offset(*shake), glm::vec3(0.0f));
    EXPECT_FALSE(shake->_shakeRoutine);
    game.RunFrames(2);
    EXPECT_EQ(Offset(*shake), glm::vec3(0.0f));
}

TEST(Camerashake, TheFirstInstanceStaysAndALaterOneRemovesItsObject) {
    HeadlessGame game;
    Camerashake* first = LoadCamera(game);
    GameObject* second = CreateGameObject("SecondCamera");
    second->AddComponent<Camerashake>();
    Ref<GameObject> secondRef(second);
    game.RunFrames(1);
    EXPECT_EQ(Camerashake::Instance.Get(), first);
    EXPECT_FALSE(secondRef);
}

}  // namespace
}  // namespace luvora
