// The house ad network in a shipped level, against the real server with the shipped catalogue:
// a lost level, the extra-time clip watched to the end, sixty seconds more and a win.
#include "MenuTestSupport.h"

#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "game/menus/AdsManager.h"
#include "game/online/AdPrivacyDialog.h"
#include "game/online/HouseAdNetwork.h"
#include "game/online/HouseAdOverlay.h"
#include "game/online/OnlineTestSupport.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "physics/Collider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

constexpr int kFirstLevel = 2;

class HouseAdScenes : public ::testing::Test {
protected:
    HouseAdScenes() : server(game.dataPath(), HeadlessGame::SourceDir() + "/content/ads") {}
    void SetUp() override {
        network.Connect(server.Url(), game.engine().mainThread(),
                        (std::filesystem::path(game.dataPath()) / "ads-cache").string());
        AdNetwork::SetCurrent(&network);
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    }
    void TearDown() override {
        network.Disconnect();
        AdNetwork::SetCurrent(nullptr);
    }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    /// Frames of 0.1 s, with the network's delayed loads, until `condition` holds.
    template <typename Condition>
    bool Play(Condition condition, double seconds) {
        return test::AwaitReplies(
            game,
            [&] {
                network.Poll();
                return condition();
            },
            seconds);
    }

    // Made before the engine and kept until after it, as the game does: the scenes' AdsManagers
    // unsubscribe from it when the engine destroys them.
    HouseAdNetwork network{HouseAdNetwork::Options{}};
    HeadlessGame game;
    test::LocalServer server;
    test::NetworkDevice device;
};

TEST_F(HouseAdScenes, ALostLevelWatchesTheExtraTimeClipToTheEndThenGoesOnAndCanBeWon) {
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(kFirstLevel).Problem(), std::nullopt);
    ASSERT_TRUE(Play([&] { return network.Rewarded().IsLoaded(); }, 10));
    ASSERT_TRUE(game.RunUntil([&] { return TImeManager::instance->timeOverInvoked; }, 20000, 0.1));
    game.RunFrames(2, 0.1);
    ASSERT_TRUE(Find("UI/Lose")->activeSelf());

    Find("UI/Lose/ExtraTime")->GetComponent<Button>()->onClick.Raise();
    game.RunFrames(2, 0.1);
    HouseAdOverlay* clip = network.fullScreenOverlay();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->style(), HouseAdOverlay::Style::Rewarded);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    game.RunFrames(50, 0.1);
    EXPECT_TRUE(Find("UI/Lose")->activeSelf());  // nothing paid while it plays
    ASSERT_TRUE(Play([&] { return network.fullScreenOverlay() == nullptr; }, 20));
    game.RunFrames(2, 0.1);

    EXPECT_FALSE(Find("UI/Lose")->activeSelf());
    EXPECT_NEAR(TImeManager::instance->RemainingTimer, 60.0f, 0.5f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad earned"));

    // The balls roll in within the new minute: the level is won.
    game.RunFrames(100, 0.1);
    LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    ASSERT_NE(outcome, nullptr);
    EXPECT_FALSE(outcome->IsLoosed);
    int balls = 0;
    for (Collider* collider : FindObjectsOfType<Collider>()) {
        if (!collider->gameObject().CompareTag("Ball")) continue;
        outcome->OnTriggerEnter(*collider);
        ++balls;
    }
    EXPECT_EQ(balls, outcome->TotalBall);
    ASSERT_TRUE(game.RunUntil([&] { return outcome->IsWon; }, 100, 0.05));
}

TEST_F(HouseAdScenes, TheMenuAsksOnceAndThePolicyPanelOpensTheChoicesAgain) {
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
    game.RunFrames(3, 0.1);
    AdPrivacyDialog* first = network.privacyDialog();
    ASSERT_NE(first, nullptr);  // the first start asks
    first->SetTrackingSwitch(true);
    first->Accept();
    game.RunFrames(2, 0.1);
    EXPECT_EQ(network.privacyDialog(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString(kAdTrackingKey), "granted");

    Find("UI/PrivacyPanel/Box/AdChoices")->GetComponent<Button>()->onClick.Raise();
    AdPrivacyDialog* again = network.privacyDialog();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->trackingSwitchOn());
    again->SetTrackingSwitch(false);
    again->Accept();
    EXPECT_EQ(PlayerPrefs::GetString(kAdConsentKey), "granted");
    EXPECT_EQ(PlayerPrefs::GetString(kAdTrackingKey), "denied");
}

}  // namespace
}  // namespace luvora
