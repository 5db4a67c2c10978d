// Interstitial pacing: counting wins, resetting when due, and the single surviving instance.
#include "game/online/AdDisplayManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Counts wins with LevelComplete and asks CanShowAds whether an interstitial is due. A yes also
// sets the counter back to 0, so asking twice can give two different answers and the order of the
// calls matters. MakePacing sets the threshold while the scene is being built and returns a
// pointer to a component the scene owns.
AdDisplayManager* MakePacing(HeadlessGame& game, int showAdsAfterLevel) {
    AdDisplayManager* pacing = nullptr;
    game.LoadScene([&](Scene& scene) {
        pacing = scene.CreateObject("Pacing")->AddComponent<AdDisplayManager>();
        pacing->ShowAdsAfterLevel = showAdsAfterLevel;
    });
    return pacing;
}

TEST(AdDisplayManager, EverySecondWinMakesAnInterstitialDue) {
    HeadlessGame game;
    AdDisplayManager* pacing = MakePacing(game, 2);
    pacing->LevelComplete();
    EXPECT_FALSE(pacing->CanShowAds());
    EXPECT_EQ(pacing->levelCounter, 1);  // a "no" changes nothing
    pacing->LevelComplete();
    EXPECT_TRUE(pacing->CanShowAds());
    EXPECT_EQ(pacing->levelCounter, 0);
    EXPECT_FALSE(pacing->CanShowAds());
}

TEST(AdDisplayManager, WinsCountedWhileOfflineAskForOneInterstitial) {
    HeadlessGame game;
    AdDisplayManager* pacing = MakePacing(game, 1);
    for (int win = 0; win < 3; ++win) pacing->LevelComplete();  // offline loads never ask
    EXPECT_EQ(pacing->levelCounter, 3);
    // Three wins reach the threshold of 1, and the yes clears all three instead of taking one off.
    EXPECT_TRUE(pacing->CanShowAds());
    EXPECT_EQ(pacing->levelCounter, 0);
    EXPECT_FALSE(pacing->CanShowAds());
}

TEST(AdDisplayManager, ZeroMeansEveryLoad) {
    HeadlessGame game;
    AdDisplayManager* pacing = MakePacing(game, 0);
    // A counter of 0 already meets a threshold of 0, so the reset changes nothing.
    EXPECT_TRUE(pacing->CanShowAds());
    EXPECT_TRUE(pacing->CanShowAds());
}

TEST(AdDisplayManager, SurvivesSceneChangesAndASecondOneRemovesItself) {
    HeadlessGame game;
    AdDisplayManager* first = MakePacing(game, 3);
    first->LevelComplete();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> newcomer;
    game.LoadScene([&](Scene& scene) {
        GameObject* object = scene.CreateObject("Pacing again");
        object->AddComponent<AdDisplayManager>();
        newcomer = object;
    });
    game.RunFrames(1);
    EXPECT_FALSE(newcomer);
    EXPECT_EQ(AdDisplayManager::Instance.Get(), first);
    EXPECT_EQ(first->levelCounter, 1);
}

}  // namespace
}  // namespace luvora
