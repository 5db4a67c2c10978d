// The Share overlay: the result's text on the clipboard, the game still while it covers it.
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "game/menus/ShareUI.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/HeldAnalyticsService.h"
#include "game/online/LocalSocialSdk.h"
#include "game/online/SocialSdkInitializer.h"
#include "game/play/LevelCompleteManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks the level codes and share texts as plain functions, then runs ShareUI in a small scene
// with a local social SDK and a win set by hand. Opening the share copies the text, shows the
// panel, marks the game as not shown and stops time; closing it or leaving the scene starts time
// again. The SDK is made current before the scene loads, because the scene's start-up already
// reports an activation to it.
TEST(LevelCodes, OnlyTheGamesOwnCodesNameALevel) {
    // The prefix is case-sensitive and only digits may follow it, up to the end: "LUV--1" gives no
    // level rather than -1. Seven digits are refused although 1234567 would fit an int.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"LUV-3", 3},
        {"LUV-0", 0},
        {"LUV-", std::nullopt},
        {"LUV-3x", std::nullopt},
        {"LUV--1", std::nullopt},
        {"luv-3", std::nullopt},
        {"LUV-1234567", std::nullopt},
        {"3", std::nullopt},
    };
    for (const auto& [code, index] : cases) EXPECT_EQ(ShareUI::ParseLevelCode(code), index) << code;
    // The round trip holds the writer and the parser to one format.
    EXPECT_EQ(ShareUI::ParseLevelCode(ShareUI::LevelCode(42)), 42);
}

TEST(ShareTexts, NameWhatWasWonAsThePlayerKnowsIt) {
    // The sentence uses the player's number and the code the build index, so one text holds both
    // "level 1" and the code for 2.
    const std::string level = ShareUI::ShareTextFor(2, 42.0f, false);
    EXPECT_NE(level.find("level 1 of Luvora"), std::string::npos) << "build index 2 is level 1: " << level;
    EXPECT_NE(level.find(ShareUI::LevelCode(2)), std::string::npos) << level;
    const std::string maze = ShareUI::ShareTextForMaze("LV-7Q2K-9", 3, 61.0f);
    EXPECT_NE(maze.find("LV-7Q2K-9 with 3 balls in " + FormatPlayingTime(61.0f)), std::string::npos) << maze;
    // One ball takes the singular; "1 balls in" would not match.
    EXPECT_NE(ShareUI::ShareTextForMaze("LV-7Q2K-9", 1, 5.0f).find("1 ball in"), std::string::npos);
}

class Share : public ::testing::Test {
protected:
    void SetUp() override {
        SocialSdk::SetCurrent(&social);
        game.LoadScene([this](Scene& scene) {
            scene.CreateObject("Social")->AddComponent<SocialSdkInitializer>();
            outcome = scene.CreateObject("Goal")->AddComponent<LevelCompleteManager>();
            panel = scene.CreateObject("SharePanel");
            panel->SetActive(false);
            share = scene.CreateObject("Share")->AddComponent<ShareUI>();
            share->SharePanel = panel;
        });
    }
    // These pointers and the readiness flag outlive the fixture, so they are cleared before social
    // is destroyed and before another test starts.
    void TearDown() override {
        SocialSdk::SetCurrent(nullptr);
        AnalyticsService::SetCurrent(nullptr);
        AnalyticsManager::ResetReadinessForTests();
    }
    // Sets the result directly, so no level has to be played.
    void Win(float seconds) {
        outcome->IsWon = true;
        outcome->WonPlayingTime = seconds;
    }

    HeadlessGame game;
    LocalSocialSdk social;
    LevelCompleteManager* outcome = nullptr;
    GameObject* panel = nullptr;
    ShareUI* share = nullptr;
};

TEST_F(Share, TheWonResultIsCopiedAndTheGameStandsStillUntilClosed) {
    Win(42.0f);
    Time::SetTimeScale(0.5f);
    share->OpenShare();
    const std::string& copied = Engine::Current().app().clipboardText;
    const int level = game.activeScene().buildIndex;
    EXPECT_NE(copied.find(FormatPlayingTime(42.0f)), std::string::npos) << copied;
    EXPECT_NE(copied.find(ShareUI::LevelCode(level)), std::string::npos) << copied;
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(social.gameShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);

    share->CloseShare();
    EXPECT_FALSE(panel->activeSelf());
    // Closing sets normal speed and does not restore the earlier one: the scale goes from 0.5 to 0
    // to 1.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Share, NothingIsSharedBeforeAWinAndLeavingTheSceneUnpauses) {
    share->OpenShare();
    EXPECT_TRUE(Engine::Current().app().clipboardText.empty());
    EXPECT_FALSE(panel->activeSelf());

    Win(10.0f);
    share->OpenShare();
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // CloseShare is not called, so replacing the scene must itself restart time and mark the game
    // as shown.
    game.LoadScene([](Scene&) {});
    game.RunFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(social.gameShown());
}

TEST_F(Share, ActivationsWaitForAnalyticsAndAreLoggedAsAppActivation) {
    // The scene's start-up reported one activation before analytics was ready.
    testing::HeldAnalyticsService analytics;
    AnalyticsService::SetCurrent(&analytics);
    game.LoadScene([](Scene& scene) { scene.CreateObject("Analytics")->AddComponent<AnalyticsManager>(); });
    social.Poll();
    EXPECT_TRUE(analytics.events.empty());
    // Until this answer, Poll delivers nothing. Afterwards the waiting activation and the new one
    // from ActivateApp make two events.
    analytics.Answer(AnalyticsStatus::Available);
    social.Poll();
    social.ActivateApp();
    ASSERT_EQ(analytics.events.size(), 2u);
    for (const auto& [name, parameters] : analytics.events) {
        EXPECT_EQ(name, "app_activation");
        EXPECT_TRUE(parameters.empty());
    }
}

}  // namespace
}  // namespace luvora
