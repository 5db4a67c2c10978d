// The control mode table, switching and saving, endless ball parents, a missing profile.
#include "engine/Application.h"
#include "game/play/ControlChangerManager.h"
#include "game/play/GyroTest.h"
#include "game/profile/SaveManager.h"
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// A profile store, a gravity changer with touch control and balls with tilt and attraction;
/// both controls start switched on, attraction at its default 10.
class ControlSwitch : public ::testing::Test {
protected:
    // Builds the one scene a test runs in and fills changer, manager and balls, so it must run
    // before ExpectMode, and only once, because balls is appended to and not cleared. Without a
    // profile no SaveManager object is created.
    void Load(bool endless = false, bool withProfile = true) {
        game.LoadScene([&](Scene& scene) {
            if (withProfile) scene.CreateObject("Save")->AddComponent<SaveManager>();
            changer = scene.CreateObject("GravityChanger");
            // The tests take this position as the changer's home: a switch of control is expected
            // to bring it back here.
            changer->transform().SetPosition({0, 0.12f, -2.28f});
            changer->AddComponent<GravityChangerObjectMovement>();
            auto addBalls = [&](const char* name, int count, bool active) {
                GameObject* parent = scene.CreateObject(name);
                for (int i = 0; i < count; ++i) {
                    GameObject* ball = scene.CreateObject("ball", parent);
                    ball->AddComponent<Rigidbody>()->useGravity = false;
                    ball->AddComponent<GyroTest>();
                    ball->AddComponent<Attraction>();
                    balls.push_back(ball);
                }
                // The balls keep their own active flag when the parent is switched off, so the
                // balls of an inactive parent can only be reached by a search that includes
                // inactive objects.
                parent->SetActive(active);
                return parent;
            };
            manager = scene.CreateObject("Controls")->AddComponent<ControlChangerManager>();
            if (endless) {
                manager->IsEndlessMode = true;
                manager->EndlessGravityChanger = changer;
                // A braced list is evaluated from left to right, so balls holds the two of Shape0
                // first and then the three of Shape1, five in all.
                manager->EndlessBallParent = {addBalls("Shape0", 2, true), addBalls("Shape1", 3, false)};
            } else {
                manager->GravityChanger = changer;
                manager->BallParent = addBalls("BallParent", 3, true);
            }
        });
    }
    // Checks the whole effect of a mode. Tilt forbids screen sleep, switches the changer's touch
    // movement off and the balls' tilt on, and sets the attraction to 5; touch does the reverse
    // with 30. Neither strength is the default 10, so a ball that was passed over shows up.
    void ExpectMode(bool gyro) {
        EXPECT_EQ(Application::screenSleepAllowed(), !gyro);
        EXPECT_EQ(changer->GetComponent<GravityChangerObjectMovement>()->enabled(), !gyro);
        for (GameObject* ball : balls) {
            EXPECT_EQ(ball->GetComponent<GyroTest>()->enabled(), gyro);
            EXPECT_EQ(ball->GetComponent<Attraction>()->strength, gyro ? 5 : 30);
        }
    }

    HeadlessGame game;
    GameObject* changer = nullptr;
    ControlChangerManager* manager = nullptr;
    std::vector<GameObject*> balls;
};

// One row of the table: the two saved flags and the mode they must lead to.
struct ModeCase {
    const char* name;
    bool isGyro, isTouch;
    int mode;  // 0 touch, 1 tilt, -1 nothing applied
};

class ControlModeTable : public ControlSwitch, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ControlModeTable, AppliesTheSavedModeOnTheFirstFrame) {
    const ModeCase c = GetParam();
    Load();
    // The flags are set after the load but before the first frame, which works because the manager
    // reads the profile on that frame.
    SaveManager::instance->IsGyro = c.isGyro;
    SaveManager::instance->IsTouch = c.isTouch;
    game.RunFrames(1);
    if (c.mode >= 0) {
        ExpectMode(c.mode == 1);
    } else {
        // With neither flag set, both controls stay enabled and the attraction stays at 10, a mix
        // that neither mode produces.
        EXPECT_TRUE(changer->GetComponent<GravityChangerObjectMovement>()->enabled());
        for (GameObject* ball : balls) {
            EXPECT_TRUE(ball->GetComponent<GyroTest>()->enabled());
            EXPECT_EQ(ball->GetComponent<Attraction>()->strength, 10);
        }
    }
}

// When both flags are set tilt wins; touch applies only while IsGyro is off.
INSTANTIATE_TEST_SUITE_P(Table, ControlModeTable,
                         ::testing::Values(ModeCase{"newProfileIsTouch", false, true, 0},
                                           ModeCase{"gyro", true, false, 1},
                                           ModeCase{"bothMeansGyro", true, true, 1},
                                           ModeCase{"neitherChangesNothing", false, false, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ControlSwitch, SwitchingSavesAppliesAndReturnsTheChanger) {
    Load();
    game.RunFrames(1);
    ExpectMode(false);
    // Moved away from home first, otherwise the position check below would pass even if switching
    // never touched the changer.
    changer->transform().SetPosition({2.28f, 0.12f, 0});  // where touch control had taken it
    manager->ChangeControlToGyro(true);
    ExpectMode(true);
    EXPECT_EQ(changer->transform().position(), glm::vec3(0, 0.12f, -2.28f));
    EXPECT_TRUE(std::filesystem::exists(SaveManager::instance->SavePath()));
    game.RunFrames(1);
    // The tilt controls start now and calibrate after their own delay.
    EXPECT_FALSE(balls.front()->GetComponent<GyroTest>()->hasCalibrated);

    // Touch must still be on in the profile here. If both flags were off, the table's last row
    // says nothing changes, and tilt would stay in force.
    manager->ChangeControlToGyro(false);
    ExpectMode(false);
    manager->ChangeControlToTouch(false);  // both off: what is in force stays
    ExpectMode(false);
    EXPECT_FALSE(SaveManager::instance->IsTouch);
}

TEST_F(ControlSwitch, EndlessModeReachesEveryBallUnderEveryParentActiveOrNot) {
    Load(true);
    // Set before the first frame so that the scene starts in tilt mode without a switch.
    SaveManager::instance->IsGyro = true;
    game.RunFrames(1);
    ASSERT_EQ(manager->Balls().size(), 5u);
    ExpectMode(true);
    changer->transform().SetPosition({0, 0.12f, 2.28f});
    // The mode stays the same, yet the changer is still sent home from z 2.28 to -2.28: the return
    // belongs to the call, not to a change of mode.
    manager->ChangeControlToTouch(true);  // IsGyro still wins
    ExpectMode(true);
    EXPECT_EQ(changer->transform().position(), glm::vec3(0, 0.12f, -2.28f));
}

TEST_F(ControlSwitch, WithoutAProfileNothingIsAppliedAndTheFaultIsLogged) {
    // The instance is static and can outlive a fixture, so it is cleared before loading a scene
    // that creates no store.
    SaveManager::instance = nullptr;
    Load(false, false);
    game.RunFrames(1);
    EXPECT_TRUE(game.log().Contains("Same Manager is null"));
    // Touch mode would have disabled the tilt component, so this shows that the usual default was
    // not applied in place of the missing profile.
    EXPECT_TRUE(balls.front()->GetComponent<GyroTest>()->enabled());
}

}  // namespace
}  // namespace luvora
