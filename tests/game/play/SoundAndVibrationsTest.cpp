// Ball impact feedback: thresholds on squared speed, layers 6 and 7, the main-menu variant, the
// coin bonus and its popup, the rolling hum, and real head-on hits.
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "engine/ui/Text.h"
#include "game/play/ImpactFeedbackScene.h"
#include "physics/BoxCollider.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Looks at root objects only and skips a popup already marked for destruction, so one that is on
// its way out counts as gone. With several popups it returns the first.
GameObject* FindPopup(HeadlessGame& game) {
    for (const auto& root : game.activeScene().roots()) {
        if (root->name == "CoinPopup" && !root->isPendingDestroy()) return root.get();
    }
    return nullptr;
}

// Distance of the camera from its rest place in the impact scene, (0, 3, -5). It is zero exactly
// when no shake displaces it.
float CameraOffset(const test::ImpactScene& s) {
    return glm::length(s.shake->transform().localPosition() - glm::vec3(0.0f, 3.0f, -5.0f));
}

enum class Heard { None, BallSound, MazeSound };

struct HitCase {
    const char* name;
    int layer;         // of the other object
    float ownSpeed;    // m/s of this ball when the hit is reported
    float otherSpeed;  // m/s of the other ball
    bool mainMenu;
    Heard heard;         // also: a pulse exactly when something is heard
    float shakeSeconds;  // 0: no shake
    bool bonus;
};

class ImpactFeedback : public ::testing::TestWithParam<HitCase> {};

// Reports one hit by hand for each row and compares pulse, sound, shake and coins with the values
// from before it. Calling the hit directly keeps the speeds exactly as the row gives them.
TEST_P(ImpactFeedback, FollowsTheTable) {
    const HitCase c = GetParam();
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game, c.mainMenu);
    game.RunFrames(1);
    const int coinsBefore = s.profile->CurrentCoin;
    // Only layer 7 uses the maze object. The layer 3 row reuses the other ball and relabels it, so
    // the layer is what makes that hit silent.
    GameObject* with = c.layer == 7 ? s.maze : s.other;
    with->layer = c.layer;
    // No frame runs between setting the speeds and the hit, so physics cannot change them on the
    // way to the thresholds.
    s.ball->GetComponent<Rigidbody>()->SetVelocity({c.ownSpeed, 0.0f, 0.0f});
    s.other->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, c.otherSpeed});
    // The pulse count is static and may carry over from earlier tests, so only the difference is
    // compared.
    const int pulsesBefore = Device::hapticPulseCount();

    s.Hit(*with);

    const bool heardSomething = c.heard != Heard::None;
    EXPECT_EQ(Device::hapticPulseCount() - pulsesBefore, heardSomething ? 1 : 0);
    EXPECT_EQ(s.Playing(), heardSomething ? 1 : 0);
    // Either of the two ball clips is accepted, as the test does not fix which one is played.
    if (c.heard == Heard::BallSound) {
        EXPECT_TRUE(s.LatestClip() == s.ballClips[0] || s.LatestClip() == s.ballClips[1]);
    }
    if (c.heard == Heard::MazeSound) {
        EXPECT_EQ(s.LatestClip(), s.mazeClips[0]);
    }

    if (c.shakeSeconds > 0.0f) {
        const float intensity = c.mainMenu ? 0.08f : 0.1f;
        EXPECT_GT(CameraOffset(s), 0.0f);
        EXPECT_LE(CameraOffset(s), intensity + 1e-5f);
        // Stops two frames short of the end: 0.5 s is 25 frames, so 23 run and the shake must
        // still show. The four frames after that reach 27, or 0.54 s. For 0.2 s the counts are 8
        // and 12.
        game.RunFrames(static_cast<int>(c.shakeSeconds / 0.02f) - 2);
        EXPECT_GT(CameraOffset(s), 0.0f) << "ended too early";
        game.RunFrames(4);  // a frame of slack: 0.02 s steps add up to a hair under the duration
        EXPECT_EQ(CameraOffset(s), 0.0f) << "not back at rest";
    } else {
        EXPECT_EQ(CameraOffset(s), 0.0f);
        EXPECT_FALSE(s.shake->_shakeRoutine);
    }

    GameObject* popup = FindPopup(game);
    if (c.bonus) {
        ASSERT_NE(popup, nullptr);
        const std::string shown = popup->GetComponentInChildren<Text>(true)->text;
        // The amount is read from the popup's own text, so what the player sees is compared with
        // what was paid. std::stoi throws if the text does not begin with a number.
        const int paid = std::stoi(shown);
        // Zero is a valid bonus: the popup then still appears while the coins stay the same.
        EXPECT_GE(paid, 0);
        EXPECT_LE(paid, 19);
        EXPECT_EQ(s.profile->CurrentCoin - coinsBefore, paid);
        EXPECT_TRUE(std::filesystem::exists(s.profile->SavePath())) << "the bonus is saved at once";
    } else {
        EXPECT_EQ(popup, nullptr);
        EXPECT_EQ(s.profile->CurrentCoin, coinsBefore);
    }
}

// Rows sit just either side of each limit. The bonus depends on the other ball: 4.9 m/s squared is
// 24.01 and pays nothing, 5 m/s squared is 25 and pays. In BallAt4_4IsSilent the other ball moves
// at 9 m/s, which shows that its speed cannot make up for a slow ball of one's own.
INSTANTIATE_TEST_SUITE_P(
    Hits, ImpactFeedback,
    ::testing::Values(
        // The maze: 5 m/s squared is 25 < 30; 5.5 m/s is 30.25.
        HitCase{"MazeAt5IsSilent", 7, 5.0f, 0.0f, false, Heard::None, 0.0f, false},
        HitCase{"MazeAt5_5Knocks", 7, 5.5f, 0.0f, false, Heard::MazeSound, 0.0f, false},
        // Another ball: 4.5 m/s squared is 20.25 >= 20; 4.4 is 19.36.
        HitCase{"BallAt4_4IsSilent", 6, 4.4f, 9.0f, false, Heard::None, 0.0f, false},
        HitCase{"SlowOtherBallPaysNothing", 6, 4.5f, 4.9f, false, Heard::BallSound, 0.5f, false},
        HitCase{"FastOtherBallPaysABonus", 6, 4.5f, 5.0f, false, Heard::BallSound, 0.5f, true},
        HitCase{"MainMenuShakesGentlyAndNeverPays", 6, 4.5f, 9.0f, true, Heard::BallSound, 0.2f, false},
        HitCase{"OtherLayersDoNothing", 3, 10.0f, 10.0f, false, Heard::None, 0.0f, false}),
    [](const ::testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

TEST(ImpactFeedback, PopupGrowsHoldsShrinksAndGoesOnRealTime) {
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game);
    game.RunFrames(1);
    // 6 m/s squared is 36, above both the sound limit and the bonus limit, so a popup is certain.
    s.ball->GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    s.other->GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    s.Hit(*s.other);
    GameObject* popup = FindPopup(game);
    ASSERT_NE(popup, nullptr);
    // The reference turns false once the object is destroyed. The raw pointer would dangle by the
    // last check, so it must not be used there.
    Ref<GameObject> alive(popup);
    const glm::vec3 at = popup->transform().position();
    EXPECT_FLOAT_EQ(at.y, s.ball->transform().position().y + 2.0f);
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 0.2f) << "starts at the template's scale";

    Time::SetTimeScale(0.0f);  // paused game: the popup still plays out
    game.RunFrames(12);        // 0.24 s: grown, holding
    ASSERT_TRUE(alive);
    EXPECT_NEAR(popup->transform().localScale().x, 1.0f, 1e-3f);
    game.RunFrames(26);  // 0.76 s in all
    EXPECT_FALSE(alive) << "destroyed after 0.7 s of real time";
}

// Sound and coin managers are optional to the feedback: without them the pulse, shake and popup
// still come, but no coins are paid.
TEST(ImpactFeedback, NoManagersStillShakesPulsesAndShowsTheBonus) {
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game);
    game.RunFrames(1);
    Destroy(&s.sounds->gameObject());
    Destroy(&CoinManager::instance->gameObject());
    // Lets the destruction go through before the hit. The coin and pulse counts are taken
    // afterwards, so they hold only what the hit itself changes.
    game.RunFrames(1);
    const int coins = s.profile->CurrentCoin;
    const int pulses = Device::hapticPulseCount();
    s.ball->GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    s.other->GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    s.Hit(*s.other);
    EXPECT_EQ(Device::hapticPulseCount(), pulses + 1);
    EXPECT_GT(CameraOffset(s), 0.0f);
    EXPECT_NE(FindPopup(game), nullptr);
    EXPECT_EQ(s.profile->CurrentCoin, coins);
}

struct RollingCase {
    float speed;
    float volume;
};
class RollingHum : public ::testing::TestWithParam<RollingCase> {};

// Sets a speed, runs one frame and reads the volume of the ball's own audio source.
TEST_P(RollingHum, LouderTheFasterTheBallRolls) {
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game);
    s.ball->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, GetParam().speed});
    game.RunFrames(1);
    EXPECT_NEAR(s.ball->GetComponent<AudioSource>()->volume, GetParam().volume, 1e-4f);
}

// Volume rises in a straight line from 5 to 25 m/s: 15 gives (15 - 5) / 20 = 0.5. It stays at 0
// below that range and at 1 above it, as 40 m/s shows.
INSTANTIATE_TEST_SUITE_P(Speeds, RollingHum,
                         ::testing::Values(RollingCase{0.0f, 0.0f}, RollingCase{5.0f, 0.0f},
                                           RollingCase{15.0f, 0.5f}, RollingCase{25.0f, 1.0f},
                                           RollingCase{40.0f, 1.0f}),
                         luvora::cases::NamedBy([](const RollingCase& c) {
                             return luvora::cases::NumberName(c.speed) + "MetresPerSecond";
                         }));

// With limits 1 and 4, a speed of 2.5 gives (2.5 - 1) / 3 = 0.5. Under the default limits the same
// speed would be silent, so the result proves that the scene's values are used.
TEST(RollingHumScale, ASceneCanSetItsOwnSilentAndFullSpeeds) {
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game);
    s.feedback->RollingSoundMinSpeed = 1.0f;
    s.feedback->RollingSoundFullSpeed = 4.0f;
    s.ball->GetComponent<Rigidbody>()->SetVelocity({2.5f, 0.0f, 0.0f});
    game.RunFrames(1);
    EXPECT_NEAR(s.ball->GetComponent<AudioSource>()->volume, 0.5f, 1e-4f);
}

// Real head-on hits at 6 m/s with restitution 1 under continuous detection, wherever in a
// physics step they happen: the ball comes back at full speed, so the feedback fires.
struct HeadOnCase {
    const char* name;
    bool wall;     // a maze wall; otherwise the other ball, coming the other way at 6 m/s
    float offset;  // m added to the starting distance: moves the hit within its step
};
class HeadOnHit : public ::testing::TestWithParam<HeadOnCase> {};

TEST_P(HeadOnHit, GivesFeedbackWhateverTheArrivalPhase) {
    const HeadOnCase& c = GetParam();
    HeadlessGame game;
    test::ImpactScene s = test::LoadImpactScene(game, false, 1.0f);
    GameObject* other = s.other;
    // The other ball needs feedback of its own, with clips and a popup template, because each ball
    // reacts to a hit separately.
    auto* otherFeedback = other->AddComponent<SoundAndVibrations>();
    otherFeedback->BallCollisonSound = s.ballClips;
    otherFeedback->PopUpTextCanvas = test::PopupTemplate();
    if (c.wall) {
        s.maze->SetActive(false);  // the wall's material is read when it joins the world
        auto* wall = s.maze->AddComponent<BoxCollider>();
        wall->size = {0.08f, 2.0f, 2.0f};
        wall->restitution = 1.0f;
        s.maze->transform().SetPosition({1.04f + c.offset, 1.0f, 0.0f});  // face at x = 1 + offset
        s.maze->SetActive(true);
    } else {
        other->transform().SetPosition({1.0f + c.offset, 1.0f, 0.0f});
    }
    s.ball->transform().SetPosition({-1.0f, 1.0f, 0.0f});
    // Velocities are given only after this frame, so the approach starts once the moved objects
    // have been through a frame in their new places.
    game.RunFrames(1);
    s.ball->GetComponent<Rigidbody>()->SetVelocity({6.0f, 0.0f, 0.0f});
    if (!c.wall) other->GetComponent<Rigidbody>()->SetVelocity({-6.0f, 0.0f, 0.0f});
    const int pulses = Device::hapticPulseCount();
    const int coins = s.profile->CurrentCoin;
    // Runs at most 25 frames (0.5 s) and stops after the frame with the first pulse. That is time
    // enough: the longest path, about 2.1 m at 6 m/s, takes some 0.35 s. Since no frame follows,
    // both balls must have reacted within the same frame for the counts below to hold.
    for (int frame = 0; frame < 25 && Device::hapticPulseCount() == pulses; ++frame) game.RunFrames(1);
    EXPECT_NEAR(s.ball->GetComponent<Rigidbody>()->velocity().x, -6.0f, 0.2f) << "came back slow";
    if (c.wall) {
        // 36 >= 30: a knock and a pulse; the maze has no feedback of its own.
        EXPECT_EQ(Device::hapticPulseCount(), pulses + 1);
        EXPECT_EQ(s.Playing(), 1);
        EXPECT_EQ(s.LatestClip(), s.mazeClips[0]);
        return;
    }
    // Each ball judges its own speed and the other's, so one hit gives feedback twice.
    EXPECT_EQ(Device::hapticPulseCount(), pulses + 2);
    EXPECT_EQ(s.Playing(), 2);
    // Goes through every root rather than calling FindPopup, which would return only the first of
    // the two. The amounts are added up because each ball draws its own bonus.
    int popups = 0;
    int paid = 0;
    for (const auto& root : game.activeScene().roots()) {
        if (root->name != "CoinPopup") continue;
        ++popups;
        paid += std::stoi(root->GetComponentInChildren<Text>(true)->text);
    }
    EXPECT_EQ(popups, 2);
    EXPECT_EQ(s.profile->CurrentCoin - coins, paid);
}

// Offsets are sized by closing speed so that both kinds of hit shift by the same time. Two balls
// close at 12 m/s, so 0.08 m is 0.0067 s, a third of a 0.02 s step. Against a wall the speed is 6
// m/s, so 0.04 m is enough.
INSTANTIATE_TEST_SUITE_P(Phases, HeadOnHit,
                         ::testing::Values(HeadOnCase{"BallsAtStepEnd", false, 0.0f},
                                           HeadOnCase{"BallsAtAThirdOfAStep", false, 0.08f},
                                           HeadOnCase{"BallsAtTwoThirdsOfAStep", false, 0.16f},
                                           HeadOnCase{"WallAtStepEnd", true, 0.0f},
                                           HeadOnCase{"WallAtAThirdOfAStep", true, 0.04f},
                                           HeadOnCase{"WallAtTwoThirdsOfAStep", true, 0.08f}),
                         [](const ::testing::TestParamInfo<HeadOnCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace luvora
