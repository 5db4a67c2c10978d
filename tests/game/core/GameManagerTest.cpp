// The per-scene game manager: time scale reset, real-time tweens from then on, the ad panel.
#include "engine/tween/Tweens.h"
#include "game/core/GameManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Loads a fresh scene holding one manager and hands back raw pointers that are good only until the
// next scene load. The panel field is filled inside the callback, so it is set by the time the
// load returns and the tests look at it.
GameManager* LoadSceneWithGameManager(HeadlessGame& game, GameObject** panel = nullptr) {
    GameManager* manager = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* loading = scene.CreateObject("LoadingAdsPanel");
        manager = scene.CreateObject("Managers")->AddComponent<GameManager>();
        manager->LoadingAdsPanel = loading;
        if (panel) *panel = loading;
    });
    return manager;
}

TEST(GameManager, ASceneEnteredWhilePausedStartsAtTimeScaleOne) {
    HeadlessGame game;
    LoadSceneWithGameManager(game);
    // Set between the two loads, so the scale of 1 checked below can only come from the second
    // load.
    Time::SetTimeScale(0);  // left from a paused level
    GameManager* next = LoadSceneWithGameManager(game);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(GameManager::instance.Get(), next);
    EXPECT_FALSE(next->LevelCompleted);
}

TEST(GameManager, HidesItsLoadingPanelAndShowsItOnRequest) {
    HeadlessGame game;
    GameObject* panel = nullptr;
    GameManager* manager = LoadSceneWithGameManager(game, &panel);
    EXPECT_FALSE(panel->activeSelf());
    manager->ShowLoadingPanel();
    EXPECT_TRUE(panel->activeSelf());
    manager->HideLoadingPanel();
    EXPECT_FALSE(panel->activeSelf());
}
TEST(GameManager, OnlyTweensCreatedAfterItRunOnRealTime) {
    HeadlessGame game;
    GameObject* early = nullptr;
    game.LoadScene([&](Scene& scene) { early = scene.CreateObject("early"); });
    // The next load would otherwise take this object and its tween away before the pause.
    DontDestroyOnLoad(early);
    Tweens::MoveX(early->transform(), 1.0f, 1.0f).SetEase(Ease::Linear);  // before any GameManager

    GameObject* after = nullptr;
    GameObject* pinned = nullptr;
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("Managers")->AddComponent<GameManager>();
        after = scene.CreateObject("after");
        pinned = scene.CreateObject("pinned");
    });
    Tweens::MoveX(after->transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    // An update mode named on the tween itself wins over the default the manager has set.
    Tweens::MoveX(pinned->transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateMode::GameTime);

    Time::SetTimeScale(0);
    // Ten frames of 0.05 s are 0.5 s of real time, half of a linear one second move from 0 to 1,
    // hence x = 0.5.
    game.RunFrames(10, 0.05);
    EXPECT_NEAR(after->transform().position().x, 0.5f, 1e-4f);  // real time moves while paused
    EXPECT_FLOAT_EQ(early->transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(pinned->transform().position().x, 0.0f);

    // The default outlives the scene that set it.
    game.LoadScene([](Scene&) {});
    // Paused again, so that only a tween on real time can move in this scene, which has no manager
    // of its own.
    Time::SetTimeScale(0);
    GameObject* late = CreateGameObject("late");
    Tweens::MoveX(late->transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    game.RunFrames(10, 0.05);
    EXPECT_NEAR(late->transform().position().x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace luvora
