// The coin wallet and the two other rolling counters: roll-up, saving, restarts, pauses.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"

#include "game/profile/CoinManager.h"
#include "game/profile/DeathCounter.h"
#include "game/profile/MainMenuStarShowUI.h"
#include "game/profile/SaveFileCodec.h"

#include <gtest/gtest.h>

#include <set>

namespace luvora {
namespace {

using luvora::testing::HeadlessGame;

/// A scene with the profile store, a wallet and two coin labels (and an empty label slot).
struct WalletScene {
    // The balance goes into the store while the scene is still being built, so the wallet's first
    // frame already finds it and rolls toward it.
    explicit WalletScene(std::int32_t coins) {
        game.LoadScene([&](Scene& scene) {
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            store->CurrentCoin = coins;
            top = scene.CreateObject("TopCoins")->AddComponent<Text>();
            shop = scene.CreateObject("ShopCoins")->AddComponent<Text>();
            wallet = scene.CreateObject("Coins")->AddComponent<CoinManager>();
            // The empty slot sits between the two labels: a wallet that stopped at it would leave
            // the shop label unwritten.
            wallet->CoinText = {top, nullptr, shop};
        });
    }
    /// Runs `frames` frames and collects every text the first label showed.
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> shown;
        // One frame per pass, so entry i is the text after i + 1 frames.
        for (int i = 0; i < frames; ++i) {
            game.RunFrames(1);
            shown.push_back(top->text);
        }
        return shown;
    }

    // The pointers below are borrowed from the scene this game holds, and are good only while that
    // scene is loaded.
    HeadlessGame game;
    SaveManager* store = nullptr;
    CoinManager* wallet = nullptr;
    Text* top = nullptr;
    Text* shop = nullptr;
};

TEST(CoinManager, ASceneRollsItsLabelsUpFromZeroToTheBalance) {
    WalletScene scene(2500);
    const auto shown = scene.Run(40);  // 0.8 s
    EXPECT_NE(shown.front(), "2.5k");
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size() > 10, true);  // it rolls
    // Entry 28 follows 29 frames of 0.02 s. A steady roll would be at 2500 x 0.58 / 0.6, about
    // 2416, which reads as 2.4k.
    EXPECT_EQ(shown[28], "2.4k");                                                    // 0.58 s
    EXPECT_EQ(shown[29], "2.5k");  // reached on the frame its time passes 0.6 s
    EXPECT_EQ(scene.shop->text, "2.5k");
    EXPECT_EQ(scene.wallet->displayedCoin, 2500);
}

TEST(CoinManager, AddCoinSavesBeforeTheRollStartsFromTheShownValue) {
    WalletScene scene(980);
    // Lets the opening roll finish, so that the next one has a known start of 980.
    scene.Run(40);
    ASSERT_EQ(scene.top->text, "980");
    scene.wallet->AddCoin(50);
    EXPECT_EQ(scene.store->CurrentCoin, 1030);
    PlayerData saved;
    // The file is read back without the test calling Save, so AddCoin itself must have written it.
    ASSERT_TRUE(SaveFileCodec::Read(test::ReadBytes(scene.store->SavePath()), saved));
    EXPECT_EQ(saved.currentCoin, 1030);
    const int firstShown = scene.wallet->displayedCoin;
    // No frame has run since AddCoin. The bounds rule out a restart from 0 and a jump straight to
    // 1030.
    EXPECT_GE(firstShown, 980);
    EXPECT_LT(firstShown, 1030);
    // 31 frames are 0.62 s, just past the 0.6 s a roll takes.
    const auto shown = scene.Run(31);
    EXPECT_EQ(shown.back(), "1k");
}

TEST(CoinManager, ASecondRollContinuesFromTheValueOnDisplay) {
    WalletScene scene(1000);
    scene.Run(10);  // part of the way up
    const int midway = scene.wallet->displayedCoin;
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1000);
    scene.wallet->AnimateTo(200);
    EXPECT_LE(scene.wallet->displayedCoin, midway);  // heading down from midway, not from 0 or 1000
    EXPECT_GE(scene.wallet->displayedCoin, 200);
    scene.Run(31);
    EXPECT_EQ(scene.top->text, "200");
}

TEST(CoinManager, ARollStandsStillWhilePaused) {
    WalletScene scene(600);
    scene.Run(5);
    const int shown = scene.wallet->displayedCoin;
    Time::SetTimeScale(0);
    // 100 frames would be 2 s of unscaled time, far more than the roll needs, so a roll on the
    // real clock would show here.
    scene.Run(100);
    EXPECT_EQ(scene.wallet->displayedCoin, shown);
    Time::SetTimeScale(1);
    scene.Run(30);
    EXPECT_EQ(scene.top->text, "600");
}

TEST(CoinManager, AffordabilityAndTheEdgesOfTheBalance) {
    WalletScene scene(300);
    // A price equal to the whole balance is still affordable; one coin more is not.
    EXPECT_TRUE(scene.wallet->CheckIfUserHasCoinToBuy(300));
    EXPECT_FALSE(scene.wallet->CheckIfUserHasCoinToBuy(301));
    scene.wallet->RemoveCoin(500);  // callers check first; the wallet itself does not
    EXPECT_EQ(scene.wallet->GetCurrentCoin(), -200);
    // This is 47 below the largest 32-bit value, so adding 1000 has to stop at the limit.
    scene.store->CurrentCoin = 2147483600;
    scene.wallet->AddCoin(1000);  // never wraps around to a negative balance
    EXPECT_EQ(scene.wallet->GetCurrentCoin(), 2147483647);
    // Removing a negative amount adds it. The smallest int has no positive counterpart, so
    // negating it in 32 bits would overflow; the balance must stay at the limit.
    scene.wallet->RemoveCoin(-2147483647 - 1);
    EXPECT_EQ(scene.wallet->GetCurrentCoin(), 2147483647);
    scene.Run(31);
    EXPECT_EQ(scene.top->text, "2147M");
}

TEST(RollingCounters, DeathsAndStarsRollUpFromZero) {
    HeadlessGame game;
    Text *deaths = nullptr, *stars = nullptr;
    game.LoadScene([&](Scene& scene) {
        auto* store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        store->DeathCount = 1500;
        // Three entries whose values differ from their count, so the label must show how many
        // there are and not a level number.
        for (int level : {2, 3, 5}) store->ExclusiveWinLevels.Add(level);
        deaths = scene.CreateObject("Deaths")->AddComponent<Text>();
        stars = scene.CreateObject("Stars")->AddComponent<Text>();
        scene.CreateObject("DeathCounter")->AddComponent<DeathCounter>()->DeathCountText = deaths;
        scene.CreateObject("Stars UI")->AddComponent<MainMenuStarShowUI>()->starText = stars;
        scene.CreateObject("No label")->AddComponent<DeathCounter>();  // skipped, no crash
    });
    std::set<std::string> starTexts;
    for (int i = 0; i < 35; ++i) {
        game.RunFrames(1);
        starTexts.insert(stars->text);
    }
    EXPECT_EQ(deaths->text, "1.5k");
    // Equality of the sets means that the roll showed each whole number from 0 to 3 at least once
    // and nothing else.
    EXPECT_EQ(starTexts, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(stars->text, "3");
}

}  // namespace
}  // namespace luvora
