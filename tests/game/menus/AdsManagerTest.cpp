// Advertising on the scripted network: start-up, banner retries, interstitials, the pending
// reward and what each rewarded advertisement pays.
#include "engine/Time.h"
#include "engine/device/Device.h"
#include "game/core/GameManager.h"
#include "game/menus/AdsManager.h"
#include "game/online/ScriptedAdNetwork.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/CoinManager.h"
#include "game/profile/SaveFileCodec.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;
using Ending = ScriptedAdNetwork::RewardedEnding;

// AdsManager is run in a small scene built in code, with a scripted network that records each call
// and answers on later frames. A test usually sets the network's script, calls Load to build the
// scene and run the first frame, then Settle to let the replies in, and only then shows, closes or
// fails advertisements. What the player gets is read from the wallet, the countdown, the panels
// and the time scale. The kind of reward that is pending ties the rewarded tests together: showing
// sets it, and earning, closing or failing clears it.
constexpr double kFrame = 0.02;

/// A lost-level-ready scene: profile, wallet, game manager with its loading panel, a 5 s
/// countdown, the outcome with its lose panel, and the AdsManager on the scripted network.
class Ads : public ::testing::Test {
protected:
    void SetUp() override { AdNetwork::SetCurrent(&network); }
    void TearDown() override { AdNetwork::SetCurrent(nullptr); }

    // Can be called again within a test to stand for the next scene; the fixture's pointers then
    // point to the new scene's objects.
    void Load() {
        game.LoadScene([&](Scene& scene) {
            scene.buildIndex = 5;
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            // Every coin check below counts from this balance, so 300 means that one coin reward
            // was paid.
            store->CurrentCoin = 100;
            wallet = scene.CreateObject("CoinManager")->AddComponent<CoinManager>();
            GameManager* manager = scene.CreateObject("GameManager")->AddComponent<GameManager>();
            loadingPanel = scene.CreateObject("LoadingAds");
            manager->LoadingAdsPanel = loadingPanel;
            timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
            timer->LevelTime = 5.0f;
            losePanel = scene.CreateObject("Lose");
            outcome = scene.CreateObject("Goal")->AddComponent<LevelCompleteManager>();
            outcome->TotalBall = 1;
            outcome->LoseObjectUI = losePanel;
            ads = scene.CreateObject("AdsManager")->AddComponent<AdsManager>();
        });
        // The replies are not in yet after this frame; a test that needs them calls Settle.
        game.RunFrames(1);  // first frames: the network starts, the loads go out
    }
    /// Frames until the network's replies of this frame have arrived.
    void Settle() { game.RunFrames(2); }
    // Lets the 5 s countdown run out, with 400 frames of 0.02 s, or 8 s, as the limit. The extra
    // frame gives the lose panel time to appear.
    void LoseTheLevel() {
        ASSERT_TRUE(game.RunUntil([&] { return timer->timeOverInvoked; }, 400));
        game.RunFrames(1);
        ASSERT_TRUE(losePanel->activeSelf());
    }
    // Decodes the save file itself, so it tells what was kept on disk and not what the live
    // profile holds.
    std::int32_t SavedCoins() const {
        std::ifstream file(store->SavePath(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        PlayerData saved;
        EXPECT_TRUE(SaveFileCodec::Read(bytes, saved));
        return saved.currentCoin;
    }

    // Counts log entries, not occurrences: an entry that holds the text twice still adds one.
    long Lines(std::string_view part) {
        long count = 0;
        for (const auto& text : game.log().Texts()) count += text.find(part) != std::string::npos;
        return count;
    }

    // As the first member it is destroyed last, after the game whose objects use it.
    ScriptedAdNetwork network;
    HeadlessGame game;
    SaveManager* store = nullptr;
    CoinManager* wallet = nullptr;
    TImeManager* timer = nullptr;
    LevelCompleteManager* outcome = nullptr;
    GameObject* loadingPanel = nullptr;
    GameObject* losePanel = nullptr;
    AdsManager* ads = nullptr;
};

TEST_F(Ads, TheFirstFrameStartsTheNetworkInOrderWithThePrivacyDialogAndLoadsAllThree) {
    Load();
    // Only the first seven calls are compared, in order: the delay option and the build
    // configuration come before Init, and the three loads after it. Later calls are free to vary.
    const std::vector<std::string> firstFrame(network.calls.begin(), network.calls.begin() + 7);
    EXPECT_THAT(firstFrame,
                ElementsAre("SetDelayLoadAfterFailure on", "SetBuildConfiguration", "Init", "Banner 1 Create",
                            "Banner 1 Load", "Interstitial Load", "Rewarded Load"));
    const AdBuildConfiguration& sent = network.buildConfiguration;
    EXPECT_TRUE(sent.privacyDialogEnabled);
    EXPECT_TRUE(sent.trackingAuthorizationPromptEnabled);
    const PrivacyDialogConfiguration& dialog = sent.privacyDialog;
    EXPECT_EQ(dialog.titleBackgroundColor, (AdColor{1, 1, 1, 1}));
    EXPECT_EQ(dialog.titleTextColor, (AdColor{0, 0, 0, 1}));
    EXPECT_EQ(dialog.contentBackgroundColor, (AdColor{1, 1, 1, 1}));
    EXPECT_EQ(dialog.contentTextColor, (AdColor{0, 0, 0, 1}));
    // The parts are 235/255 = 0.92156863 and 4/255 = 0.015686275, written out because the colours
    // are compared for equality.
    EXPECT_EQ(dialog.buttonBackgroundColor, (AdColor{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(dialog.buttonTextColor, (AdColor{1, 1, 1, 1}));
    EXPECT_EQ(ads->secondsToAddPerAd, 60.0f);
    EXPECT_EQ(ads->CoinTOGive, 200);
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::none);

    Settle();
    // The identifier is sent once the network reports that it has started, which is why this is
    // checked after Settle and not after the first frame.
    EXPECT_EQ(network.userId, Device::uniqueIdentifier());
    EXPECT_TRUE(game.log().Contains("AdsManager: consent flow finished"));
    EXPECT_TRUE(game.log().Contains("AdsManager: ad SDK initialised"));
    EXPECT_TRUE(game.log().Contains("AdsManager: banner ad loaded"));
    EXPECT_TRUE(game.log().Contains("AdsManager: interstitial ad loaded"));
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad loaded"));
}

TEST_F(Ads, AFailedStartIsLoggedWithItsErrorAndSetsNoIdentifier) {
    // Both errors are set before Load, because the start goes out in its first frame.
    network.initError = AdError{-1009, "the network is offline"};
    network.consentError = AdError{3, "consent form unavailable"};
    Load();
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: ad SDK failed to initialise: the network is offline"));
    EXPECT_TRUE(
        game.log().Contains("AdsManager: consent flow finished with an error: consent form unavailable"));
    // The identifier follows a successful start, so after a failed one it is never sent.
    EXPECT_EQ(network.Count("SetUserId " + Device::uniqueIdentifier()), 0);
}

TEST_F(Ads, EverySceneStartsTheNetworkAgainAndLeavesNoHandlerOfTheOldOneBehind) {
    Load();
    Settle();
    Load();  // the next scene: the old AdsManager is destroyed with its scene
    Settle();
    EXPECT_EQ(network.Count("Init"), 2);
    // The banner belongs to the scene that made it and is taken down with it, while the network
    // itself lives on.
    EXPECT_EQ(network.Count("Banner 1 Destroy"), 1);
    // A handler left behind by the old manager would make this 2, and each event would then be
    // handled twice.
    EXPECT_EQ(network.Interstitial().OnAdClosed.Count(), 1u);
    EXPECT_EQ(network.Rewarded().OnAdEarned.Count(), 1u);
    // The network-wide handlers are subscribed once: one log line and one identifier per start.
    EXPECT_EQ(Lines("AdsManager: ad SDK initialised"), 2);
    EXPECT_EQ(network.Count("SetUserId " + Device::uniqueIdentifier()), 2);
}

TEST_F(Ads, ASecondAdsManagerInTheSceneRemovesItself) {
    Load();
    // Held by a Ref, which turns false once the component is gone; a raw pointer could not be
    // asked.
    const Ref<AdsManager> second = game.activeScene().CreateObject("More")->AddComponent<AdsManager>();
    game.RunFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::instance.Get(), ads);
    // The extra manager leaves before it can start the network a second time.
    EXPECT_EQ(network.Count("Init"), 1);
}

TEST_F(Ads, TheBannerShowsTwoSecondsOfGameTimeAfterItLoaded) {
    Load();
    Settle();
    ASSERT_EQ(network.banners().size(), 1u);
    const ScriptedAdNetwork::Banner& banner = *network.banners().front();
    Time::SetTimeScale(0);  // delayed calls wait while paused
    // 200 frames are 4 s of real time, twice the banner's delay, but no game time passes.
    game.RunFrames(200);
    EXPECT_FALSE(banner.shown());
    Time::SetTimeScale(1);
    // 1.9 s and then 0.2 s more stand on either side of the two-second mark, so showing too early
    // fails as well as showing too late.
    game.RunFrames(static_cast<int>(1.9 / kFrame));
    EXPECT_FALSE(banner.shown());
    game.RunFrames(static_cast<int>(0.2 / kFrame));
    EXPECT_TRUE(banner.shown());
    ads->HideBannerAds();
    EXPECT_FALSE(banner.shown());
}

TEST_F(Ads, AFailedBannerIsReplacedEveryFiveSecondsUntilOneLoads) {
    // Three banners fail in turn; the fourth is past the end of the list and loads.
    network.bannerScript.loads = {false, false, false};
    Load();
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: banner ad failed to load: no fill"));
    const double firstFailure = Time::time();
    for (int banner = 2; banner <= 4; ++banner) {
        const std::string created = "Banner " + std::to_string(banner) + " Create";
        // Banner 2 is due 5 s after the first failure, banner 3 after 10 s and banner 4 after 15
        // s.
        const double due = firstFailure + 5.0 * (banner - 1);
        // Looking 0.1 s before and 0.1 s after the due time pins the retry from both sides.
        ASSERT_TRUE(game.RunUntil([&] { return Time::time() >= due - 0.1; }, 1000));
        EXPECT_EQ(network.Count(created), 0) << created;
        ASSERT_TRUE(game.RunUntil([&] { return Time::time() >= due + 0.1; }, 1000));
        EXPECT_EQ(network.Count(created), 1) << created;
        // The failed banner is dropped: one at a time.
        EXPECT_EQ(network.banners().size(), 1u);
    }
    // Covers the two seconds between loading and showing, with a little to spare.
    game.RunFrames(static_cast<int>(2.2 / kFrame));
    EXPECT_TRUE(network.banners().front()->shown());
    // Two full retry intervals go by without a fifth banner: the retries end with the first one
    // that loads.
    game.RunFrames(static_cast<int>(10 / kFrame));
    EXPECT_EQ(network.Count("Banner 5 Create"), 0);
}

TEST_F(Ads, ASceneChangeDropsTheDelayedBannerCalls) {
    network.bannerScript.loads = {false};
    Load();
    Settle();
    // The new scene has no AdsManager, so a banner created from here on could only come from a
    // delayed call of the old one.
    game.LoadScene([](Scene& scene) { scene.CreateObject("Empty"); });
    // 6 s go past the moment at which the retry would have been due.
    game.RunFrames(static_cast<int>(6 / kFrame));
    EXPECT_EQ(network.Count("Banner 2 Create"), 0);
    EXPECT_TRUE(network.banners().empty());
}

TEST_F(Ads, AnInterstitialNotReadyWhenDueIsSkippedAndALoadIsAsked) {
    network.interstitialScript.fills = false;
    Load();
    Settle();
    // Load has already asked for an interstitial, so the check below is made against the count so
    // far.
    const int loadsBefore = network.Count("Interstitial Load");
    ads->ShowInterstitialAds();
    EXPECT_EQ(network.Count("Interstitial Show"), 0);
    EXPECT_EQ(network.Count("Interstitial Load"), loadsBefore + 1);
}

TEST_F(Ads, AShownInterstitialIsReplacedAndTheGameRunsOnWhenItCloses) {
    // Keeps the advertisement open until the test closes it, so the opened state can be looked at
    // on its own.
    network.holdInterstitial = true;
    Load();
    Settle();
    ads->ShowInterstitialAdsToUser();
    EXPECT_EQ(network.Count("Interstitial Show"), 1);
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: interstitial ad opened"));
    // Stops time while the advertisement is open; without this the time scale would be 1 at the
    // end whatever the close did.
    timer->Pause();
    const int loadsBefore = network.Count("Interstitial Load");
    network.CloseInterstitial();
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: interstitial ad closed"));
    EXPECT_EQ(network.Count("Interstitial Load"), loadsBefore + 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Ads, FailedInterstitialLoadsAreRetriedAtOnceAndTheNetworkSpacesThem) {
    network.interstitialScript.loads = {false, false, false};
    Load();
    // Retried on each failure; the network waits 1, then 2 s before the attempts.
    game.RunFrames(3);
    // A load counts when it is asked for, not when the network tries it. The second is asked as
    // soon as the first fails, and then waits 1 s.
    EXPECT_EQ(network.Count("Interstitial Load"), 2);
    game.RunFrames(static_cast<int>(1.1 / kFrame));
    // After 1 s the second attempt has failed and the third has been asked for. That one waits 2
    // s, so the fourth comes about 3 s in: not yet after 1.1 + 1.8 = 2.9 s, but there after
    // another 0.4 s.
    EXPECT_EQ(network.Count("Interstitial Load"), 3);
    game.RunFrames(static_cast<int>(1.8 / kFrame));
    EXPECT_EQ(network.Count("Interstitial Load"), 3);
    game.RunFrames(static_cast<int>(0.4 / kFrame));
    EXPECT_EQ(network.Count("Interstitial Load"), 4);
    EXPECT_EQ(Lines("AdsManager: interstitial ad failed to load: no fill"), 3);
    // The wait doubles with each failure in a row and stops at 60 s: 1 s after one, 4 s after
    // three, and after seven 60 s, where doubling would give 64.
    EXPECT_THAT((std::vector{ScriptedAdNetwork::LoadDelayAfter(0), ScriptedAdNetwork::LoadDelayAfter(1),
                             ScriptedAdNetwork::LoadDelayAfter(3), ScriptedAdNetwork::LoadDelayAfter(7),
                             ScriptedAdNetwork::LoadDelayAfter(40)}),
                ElementsAre(0.0, 1.0, 4.0, 60.0, 60.0));
}

TEST_F(Ads, TheExtraTimeButtonWithNothingLoadedShowsTheLoadingPanelAndOnlyLoads) {
    network.rewardedScript.fills = false;
    Load();
    Settle();
    const int loadsBefore = network.Count("Rewarded Load");
    ads->ShowTimeRewardedAdsToUser();
    EXPECT_TRUE(loadingPanel->activeSelf());
    EXPECT_EQ(network.Count("Rewarded Load"), loadsBefore + 1);
    // The kind of reward is noted even though nothing could be shown.
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::time);
    // From here on loads succeed, and 5 s are enough for the network's delayed retry to go
    // through.
    network.rewardedScript.fills = true;
    game.RunFrames(static_cast<int>(5 / kFrame));
    EXPECT_TRUE(network.Rewarded().IsLoaded());
    EXPECT_EQ(network.Count("Rewarded Show"), 0);  // a later load does not show by itself
}

TEST_F(Ads, ATimeAdvertisementWatchedToTheEndContinuesTheLostLevel) {
    Load();
    Settle();
    LoseTheLevel();
    // Time is stopped and the loading panel put up by hand, so the checks below show that the
    // reward undoes both.
    timer->Pause();
    loadingPanel->SetActive(true);
    ads->ShowTimeRewardedAdsToUser();
    EXPECT_EQ(network.Count("Rewarded Show"), 1);
    Settle();
    EXPECT_NEAR(timer->RemainingTimer, 60.0f, 0.05f);  // less the frame after the reward
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::none);
    // Reading the balance depends on the wallet still being alive; a lost wallet gives 0 and fails
    // the check.
    EXPECT_EQ(wallet->IsAlive() ? store->CurrentCoin : 0, 100);  // a time reward pays no coins
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad earned"));
    game.RunFrames(static_cast<int>(30 / kFrame));
    // About 30 of the 60 s are used up by now; the bound of 25 leaves room for rounding in the
    // frames.
    EXPECT_GT(timer->RemainingTimer, 25.0f);  // the level goes on
    EXPECT_FALSE(losePanel->activeSelf());
}

TEST_F(Ads, ACoinAdvertisementPaysTwoHundredAndSavesThem) {
    Load();
    Settle();
    ads->ShowCoinRewardedAdsToUser();
    Settle();
    EXPECT_EQ(store->CurrentCoin, 300);
    // The file already holds 100 + 200 coins without a call to Save in the test, so paying the
    // reward saves it.
    EXPECT_EQ(SavedCoins(), 300);
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::none);
}

TEST_F(Ads, ARewardedAdvertisementThatFailedToOpenIsOfferedAgainAfterFiveSecondsAndPaysNothing) {
    // Only the first opening fails; the second one, offered later, goes through.
    network.rewardedScript.opens = {false};
    Load();
    Settle();
    ads->ShowCoinRewardedAdsToUser();
    Settle();
    EXPECT_TRUE(
        game.log().Contains("AdsManager: rewarded ad failed to open: the advertisement failed to open"));
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::none);
    // Stops just short of the 5 s after which the advertisement is offered again.
    game.RunFrames(static_cast<int>(4.8 / kFrame));
    EXPECT_EQ(network.Count("Rewarded Show"), 1);
    Time::SetTimeScale(0);  // game time: the offer waits while paused
    // Two paused seconds would carry a real-time clock past the 5 s mark; on game time the count
    // of shows stays at one.
    game.RunFrames(100);
    EXPECT_EQ(network.Count("Rewarded Show"), 1);
    Time::SetTimeScale(1);
    loadingPanel->SetActive(true);
    // Adds to the 4.8 s from before the pause and passes 5 s, so the second offer comes now.
    game.RunFrames(static_cast<int>(0.3 / kFrame));
    EXPECT_EQ(network.Count("Rewarded Show"), 2);
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad earned"));
    // The failure cleared the pending kind, so the second advertisement is earned with nothing
    // pending and no coins are added.
    EXPECT_EQ(store->CurrentCoin, 100);
    EXPECT_FALSE(loadingPanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Ads, ARewardReportedAfterTheCloseFindsNothingPending) {
    // The close comes first and clears the pending kind; the earned event that follows then has
    // nothing to pay.
    network.rewardedEnding = Ending::EarnedAfterClose;
    Load();
    Settle();
    ads->ShowCoinRewardedAdsToUser();
    Settle();
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad closed"));
    EXPECT_TRUE(game.log().Contains("AdsManager: rewarded ad earned"));
    EXPECT_EQ(store->CurrentCoin, 100);
}

TEST_F(Ads, ClosingARewardedAdvertisementEarlyPaysNothingAndRestartsTime) {
    // Held leaves the advertisement open until FinishRewarded, so the pending kind can be seen
    // while it is showing.
    network.rewardedEnding = Ending::Held;
    Load();
    Settle();
    ads->ShowCoinRewardedAdsToUser();
    Settle();
    EXPECT_TRUE(network.rewardedShowing());
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::coin);
    // Time is stopped by hand so that the running clock after the close is the close's doing.
    timer->Pause();
    network.FinishRewarded(Ending::ClosedEarly);
    Settle();
    EXPECT_EQ(store->CurrentCoin, 100);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads->currentRewardedAdsType, RewardedAdsType::none);
}

// The pending reward in every state under every event, and what the earned event then pays.
struct PendingCase {
    const char* name;
    RewardedAdsType before;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the manager passed in.
    void (*event)(AdsManager&);
    // What is pending once the event has been handled; for a show it is the new kind, whatever was
    // pending before.
    RewardedAdsType after;
    std::int32_t coinsPaid;
    float secondsAdded;
};

const AdError kError{1, "failed"};
// Showing replaces the pending kind, loading and opening leave it alone, and failing, closing or
// earning clears it. Only the two earned rows with a kind pending pay: 200 coins or 60 seconds.
const PendingCase kPendingCases[] = {
    {"NoneShowCoin", RewardedAdsType::none, [](AdsManager& a) { a.ShowCoinRewardedAdsToUser(); },
     RewardedAdsType::coin, 0, 0},
    {"TimeShowCoin", RewardedAdsType::time, [](AdsManager& a) { a.ShowCoinRewardedAdsToUser(); },
     RewardedAdsType::coin, 0, 0},
    {"CoinShowTime", RewardedAdsType::coin, [](AdsManager& a) { a.ShowTimeRewardedAdsToUser(); },
     RewardedAdsType::time, 0, 0},
    {"NoneShowTime", RewardedAdsType::none, [](AdsManager& a) { a.ShowTimeRewardedAdsToUser(); },
     RewardedAdsType::time, 0, 0},
    {"CoinLoaded", RewardedAdsType::coin, [](AdsManager& a) { a.OnRewardAdLoadedEvent(); },
     RewardedAdsType::coin, 0, 0},
    {"TimeOpened", RewardedAdsType::time, [](AdsManager& a) { a.OnRewardAdOpenedEvent(); },
     RewardedAdsType::time, 0, 0},
    {"CoinLoadFailed", RewardedAdsType::coin, [](AdsManager& a) { a.OnRewardAdLoadFailedEvent(kError); },
     RewardedAdsType::none, 0, 0},
    {"TimeLoadFailed", RewardedAdsType::time, [](AdsManager& a) { a.OnRewardAdLoadFailedEvent(kError); },
     RewardedAdsType::none, 0, 0},
    {"CoinOpenFailed", RewardedAdsType::coin, [](AdsManager& a) { a.OnRewardAdOpenFailedEvent(kError); },
     RewardedAdsType::none, 0, 0},
    {"TimeOpenFailed", RewardedAdsType::time, [](AdsManager& a) { a.OnRewardAdOpenFailedEvent(kError); },
     RewardedAdsType::none, 0, 0},
    {"CoinClosed", RewardedAdsType::coin, [](AdsManager& a) { a.OnRewardAdClosedEvent(); },
     RewardedAdsType::none, 0, 0},
    {"TimeClosed", RewardedAdsType::time, [](AdsManager& a) { a.OnRewardAdClosedEvent(); },
     RewardedAdsType::none, 0, 0},
    {"NoneClosed", RewardedAdsType::none, [](AdsManager& a) { a.OnRewardAdClosedEvent(); },
     RewardedAdsType::none, 0, 0},
    {"CoinEarned", RewardedAdsType::coin, [](AdsManager& a) { a.OnRewardAdEarnedEvent(); },
     RewardedAdsType::none, 200, 0},
    {"TimeEarned", RewardedAdsType::time, [](AdsManager& a) { a.OnRewardAdEarnedEvent(); },
     RewardedAdsType::none, 0, 60},
    {"NoneEarned", RewardedAdsType::none, [](AdsManager& a) { a.OnRewardAdEarnedEvent(); },
     RewardedAdsType::none, 0, 0},
};

// Takes the scene and helpers of Ads and adds the table row as a parameter, so every row runs in a
// scene of its own.
class PendingReward : public Ads, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingReward, MovesAsTheEventSaysAndOnlyAnEarnedEventPays) {
    network.rewardedEnding = Ending::Held;  // nothing the network does here ends by itself
    Load();
    Settle();
    const PendingCase& c = GetParam();
    // Read just before the event, with no frame in between, so any change in the timer comes from
    // the event.
    const float remaining = timer->RemainingTimer;
    // Set directly, which lets a row start from a state without playing through the steps that
    // lead to it.
    ads->currentRewardedAdsType = c.before;
    c.event(*ads);
    EXPECT_EQ(ads->currentRewardedAdsType, c.after);
    EXPECT_EQ(store->CurrentCoin, 100 + c.coinsPaid);
    // Added seconds go on top of what is left, up to the level time plus the same amount. With 4.9
    // s left of 5, the earned time row expects 64.9, and 65 is the most it could be.
    EXPECT_FLOAT_EQ(timer->RemainingTimer,
                    std::min(remaining + c.secondsAdded, timer->LevelTime + c.secondsAdded));
}

// Each row becomes a test of its own, named after its name field. GoogleTest needs those names to
// be unique and made of letters, digits or underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Ads, PendingReward, ::testing::ValuesIn(kPendingCases),
                         [](const ::testing::TestParamInfo<PendingCase>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
}  // namespace luvora
