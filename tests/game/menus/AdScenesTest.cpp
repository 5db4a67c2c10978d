// Advertising in the shipped scenes: the menu's coin button and banner, the level's extra-time
// button after a loss, the loading panel, and the interstitial between levels.
#include "MenuTestSupport.h"

#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "game/menus/AdsManager.h"
#include "game/online/AdDisplayManager.h"
#include "game/online/ScriptedAdNetwork.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// The shipped menu and first level are played against a scripted ad network, which decides whether
// an advertisement is there to show. Each test sets the network's script, opens a scene by its
// build index and clicks the real buttons, then checks the panels, coins, clock and recorded
// network calls. The network has to be the current one before a scene opens, because the scene's
// own objects start it and send out the loads.
constexpr int kMenu = 0;
constexpr int kFirstLevel = 2;

class AdScenes : public ::testing::Test {
protected:
    void SetUp() override {
        AdNetwork::SetCurrent(&network);
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    }
    // The current network is a static pointer to a member of this fixture, so it is cleared before
    // that member goes away.
    void TearDown() override { AdNetwork::SetCurrent(nullptr); }
    void Open(int buildIndex) {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(buildIndex).Problem(), std::nullopt);
        game.RunFrames(3, 0.1);
    }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    void Click(const std::string& path) {
        if (GameObject* object = Find(path)) object->GetComponent<Button>()->onClick.Raise();
    }
    // Looks at the newest banner, and answers false while none has been created.
    bool BannerShown() const { return !network.banners().empty() && network.banners().back()->shown(); }

    // Declared before game and so destroyed after it, which keeps the network there while the
    // game's objects are taken down.
    ScriptedAdNetwork network;
    HeadlessGame game;
    test::NetworkDevice device;
};

TEST_F(AdScenes, TheMenuShowsTheBannerAndItsCoinButtonWaitsBehindTheLoadingPanel) {
    // Set before the scene opens, so that the first rewarded load already finds nothing.
    network.rewardedScript.fills = false;
    Open(kMenu);
    // 25 frames of 0.1 s make 2.5 s, enough for the banner's two-second delay after loading.
    game.RunFrames(25, 0.1);
    EXPECT_TRUE(BannerShown());
    const std::int32_t coins = SaveManager::instance->CurrentCoin;

    Click("UI/WatchForCoins");
    EXPECT_TRUE(Find("UI/LoadingAds")->activeSelf());
    Click("UI/LoadingAds/Close");
    EXPECT_FALSE(Find("UI/LoadingAds")->activeSelf());

    network.rewardedScript.fills = true;
    // The load is tried again in the background; up to 20 s are allowed for it. The loaded
    // advertisement still needs a second click to show.
    ASSERT_TRUE(game.RunUntil([&] { return network.Rewarded().IsLoaded(); }, 200, 0.1));
    Click("UI/WatchForCoins");
    game.RunFrames(2, 0.1);
    EXPECT_EQ(SaveManager::instance->CurrentCoin, coins + 200);
}

TEST_F(AdScenes, ALostLevelGoesOnWithSixtySecondsMoreAndNoBannerOverTheMaze) {
    Open(kFirstLevel);
    // Nobody plays, so the countdown runs out; up to 200 s of game time are allowed for that.
    ASSERT_TRUE(game.RunUntil([&] { return TImeManager::instance->timeOverInvoked; }, 2000, 0.1));
    game.RunFrames(2, 0.1);
    EXPECT_FALSE(BannerShown());  // loaded long ago, never shown in a level
    ASSERT_TRUE(Find("UI/Lose")->activeSelf());

    Click("UI/Lose/ExtraTime");
    game.RunFrames(2, 0.1);
    EXPECT_FALSE(Find("UI/Lose")->activeSelf());
    // The tolerance covers the two frames of 0.1 s that ran after the click.
    EXPECT_NEAR(TImeManager::instance->RemainingTimer, 60.0f, 0.5f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(LevelCompleteManager::Instance->IsLoosed);
    // Ten more seconds, well inside the added sixty, show that the loss does not come back.
    game.RunFrames(100, 0.1);
    EXPECT_FALSE(Find("UI/Lose")->activeSelf());
    EXPECT_FALSE(TImeManager::instance->timeOverInvoked);
}

TEST_F(AdScenes, AnInterstitialShowsWhenTheNextSceneLoadsAfterAWin) {
    device.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    Open(kFirstLevel);
    ASSERT_TRUE(network.Interstitial().IsLoaded());
    AdDisplayManager::Instance->LevelComplete();  // a won level, as the outcome counts it
    // The win was reported by hand above; the level is then left to run out of time only to bring
    // up a panel with a Menu button.
    ASSERT_TRUE(game.RunUntil([&] { return TImeManager::instance->timeOverInvoked; }, 2000, 0.1));
    Click("UI/Lose/Menu");
    // Counted before another frame runs, so the advertisement is shown by the click itself and not
    // after the menu has loaded.
    EXPECT_EQ(network.Count("Interstitial Show"), 1);
    ASSERT_TRUE(game.RunUntil([&] { return game.activeScene().buildIndex == kMenu; }, 200, 0.1));
    game.RunFrames(3, 0.1);
    // The menu's AdsManager hears the close: a new interstitial is asked for.
    EXPECT_TRUE(game.log().Contains("AdsManager: interstitial ad closed"));
    EXPECT_TRUE(network.Interstitial().IsLoaded());
}

}  // namespace
}  // namespace luvora
