// Social start-up: one initialisation, an activation per scene entry, paused while covered.
#include "engine/Time.h"
#include "game/online/SocialSdk.h"
#include "game/online/SocialSdkInitializer.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// A social service that starts when the test says so, with the outcome the test chooses.
class ScriptedSocialSdk : public SocialSdk {
public:
    bool IsInitialized() const override { return initialized; }
    // Only stores the callbacks, so a test can look at the state between the request to start and
    // its outcome.
    void Init(Completion done, VisibilityHandler handler) override {
        ++inits;
        completion = std::move(done);
        visibility = std::move(handler);
    }
    void ActivateApp() override { ++activations; }
    // The flag is set first because the completion takes no argument: IsInitialized is the only
    // way for it to learn the outcome.
    void Finish(bool succeeded) {
        initialized = succeeded;
        completion();
    }

    bool initialized = false;
    int inits = 0;
    int activations = 0;
    Completion completion;
    VisibilityHandler visibility;
};

class SocialStart : public ::testing::Test {
protected:
    void SetUp() override { SocialSdk::SetCurrent(&sdk); }
    // Clears the global pointer before the fixture's sdk member is destroyed, so it never dangles
    // into the next test.
    void TearDown() override { SocialSdk::SetCurrent(nullptr); }
    void EnterScene() {
        game.LoadScene(
            [](Scene& scene) { scene.CreateObject("Social")->AddComponent<SocialSdkInitializer>(); });
    }
    HeadlessGame game;
    ScriptedSocialSdk sdk;
};

TEST_F(SocialStart, ASecondEntryReportsASecondActivationWithoutStartingAgain) {
    EnterScene();
    EXPECT_EQ(sdk.activations, 0);  // not before the service has started
    sdk.Finish(true);
    EXPECT_EQ(sdk.activations, 1);
    EXPECT_TRUE(game.log().Contains("social SDK initialised successfully"));
    EnterScene();
    // The service is already initialised, so the second entry goes straight to the activation.
    EXPECT_EQ(sdk.inits, 1);
    EXPECT_EQ(sdk.activations, 2);
}

TEST_F(SocialStart, CoveredTheGameStandsStillAndRunsAtFullSpeedAfter) {
    EnterScene();
    sdk.Finish(true);
    // A scale other than 1 tells a reset to full speed apart from a return to the earlier value.
    Time::SetTimeScale(0.5f);
    sdk.visibility(false);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double before = Time::time();
    game.RunFrames(10);
    // Exact equality holds because a time scale of zero adds nothing over the ten frames.
    EXPECT_EQ(Time::time(), before);
    sdk.visibility(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);  // not the 0.5 of before the cover
}

TEST_F(SocialStart, AFailedStartIsLoggedAndTheNextEntryTriesAgain) {
    EnterScene();
    sdk.Finish(false);
    EXPECT_TRUE(game.log().Contains("social SDK failed to initialise"));
    EXPECT_EQ(sdk.activations, 0);
    EnterScene();
    // The failed start left IsInitialized false, so this entry calls Init again, and its
    // completion replaces the first one before Finish(true) runs it.
    EXPECT_EQ(sdk.inits, 2);
    sdk.Finish(true);
    EXPECT_EQ(sdk.activations, 1);
}

}  // namespace
}  // namespace luvora
