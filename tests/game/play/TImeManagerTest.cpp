// The countdown on its own: the bar, one time-over per run-out, extra time, pause, menus, wins.
#include "engine/Time.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"
#include "support/Recorder.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// A loaded game with one timer, its bar and a count of time-over events. The subscription captures
// this object's address, so a Countdown must stay where it was built and not be copied or moved.
struct Countdown {
    HeadlessGame game;
    TImeManager* timer = nullptr;
    Slider* bar = nullptr;
    int overs = 0;

    explicit Countdown(float levelTime, bool menu = false, bool endless = false,
                       float endlessMinutes = 5.0f) {
        game.LoadScene([&](Scene& scene) {
            auto* store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            // Written before the timer is created, because an endless timer takes its limit from
            // the profile while the scene loads.
            store->EndlessLevel_TimeSelected = endlessMinutes;
            scene.CreateObject("GameManager")->AddComponent<GameManager>();
            if (menu) {  // a time scale the menu's timer must leave alone
                auto* setter = scene.CreateObject("Slowdown")->AddComponent<testing::Recorder>();
                setter->onAwake = [](testing::Recorder&) { Time::SetTimeScale(0.5f); };
            }
            bar = scene.CreateObject("Bar")->AddComponent<Slider>();
            timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
            // Set inside the load callback, since the timer reads these fields before loading
            // ends: the tests find the bar filled without having run a frame.
            timer->LevelTime = levelTime;
            timer->IsMainMenu = menu;
            timer->IsEndlessLevel = endless;
            timer->TimeSlider = bar;
        });
        timer->OnTimeOver.Subscribe([this](TImeManager*, const TimeEventArgs&) { ++overs; });
    }
};

// Frames of 0.25 s are exact in binary, so no rounding builds up. After 1199 of them 299.75 s are
// gone and 0.25 s is left, and the next frame lands on zero. The 40 further frames must not raise
// the event again.
TEST(TImeManager, RunsOutOnceOnTheFrameThatReachesZero) {
    Countdown c(300.0f);
    EXPECT_FLOAT_EQ(c.bar->maxValue(), 300.0f);
    EXPECT_FLOAT_EQ(c.bar->value(), 300.0f);
    c.game.RunFrames(1199, 0.25);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 0.25f);
    EXPECT_EQ(c.overs, 0);
    c.game.RunFrames(1, 0.25);
    EXPECT_EQ(c.overs, 1);
    c.game.RunFrames(40, 0.25);
    EXPECT_EQ(c.overs, 1);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 0.0f);
    EXPECT_FLOAT_EQ(c.bar->value(), 0.0f);
    EXPECT_FLOAT_EQ(c.timer->GetCurrentUserPlayingFromTime(), 310.0f);  // keeps growing while lost
}

// 290 + 30 is 320, while the bar stops at its maximum of 300. One second later 319 remains, so the
// count runs on from the timer's own total and not from the bar's clamped value.
TEST(TImeManager, ExtraTimeBeyondTheBarCountsFromTheTotal) {
    Countdown c(300.0f);
    c.game.RunFrames(40, 0.25);  // 290 left
    c.timer->AddTime(30.0f);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 320.0f);
    EXPECT_FLOAT_EQ(c.bar->value(), 300.0f);
    c.game.RunFrames(4, 0.25);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 319.0f);
}

// Time ran out at the fourth of the eight frames. Adding 0.5 to -1 leaves -0.5, still no time to
// play, so the flag must stay set; clearing it would let the event fire a second time.
TEST(TImeManager, TooLittleExtraTimeKeepsTheTimeOver) {
    Countdown c(1.0f);
    c.game.RunFrames(8, 0.25);
    ASSERT_EQ(c.overs, 1);
    c.timer->RemainingTimer = -1.0f;  // as if a frame had left it below zero
    c.timer->AddTime(0.5f);
    EXPECT_TRUE(c.timer->timeOverInvoked);
    c.game.RunFrames(4, 0.25);
    EXPECT_EQ(c.overs, 1);
}

// Each burst of 4 frames is one second and each of 20 is five. The five seconds paused and the
// five after the win must leave no trace, so the clocks end at 298 and 2.
TEST(TImeManager, PauseAndWinFreezeBothClocks) {
    Countdown c(300.0f);
    c.game.RunFrames(4, 0.25);
    c.timer->Pause();
    c.game.RunFrames(20, 0.25);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 299.0f);
    EXPECT_FLOAT_EQ(c.timer->UserPlayingFromTImer, 1.0f);
    c.timer->Restart();
    c.game.RunFrames(4, 0.25);
    // Sets only the flag, which shows that the timer watches it by itself and needs no call to
    // Pause.
    GameManager::instance->LevelCompleted = true;
    c.game.RunFrames(20, 0.25);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 298.0f);
    EXPECT_FLOAT_EQ(c.timer->UserPlayingFromTImer, 2.0f);
}

// The profile holds minutes: 2.5 * 60 = 150 s, which replaces the level time of 300 given here.
TEST(TImeManager, EndlessLimitComesFromTheProfile) {
    Countdown c(300.0f, false, true, 2.5f);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 150.0f);
    EXPECT_FLOAT_EQ(c.bar->maxValue(), 150.0f);
}

// A menu timer stays at 0 whatever its level time, and the scale of 0.5 survives loading. Pause is
// the exception: it still stops time when called.
TEST(TImeManager, InAMenuItNeitherCountsNorTakesTimeNorTouchesTheTimeScale) {
    Countdown c(300.0f, true);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    c.timer->AddTime(60.0f);
    c.game.RunFrames(4, 0.25);
    EXPECT_FLOAT_EQ(c.timer->RemainingTimer, 0.0f);
    EXPECT_EQ(c.overs, 0);
    // The refused extra time must not be logged as added either.
    EXPECT_FALSE(c.game.log().Contains("Added"));
    c.timer->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST(TImeManager, ASecondTimerRemovesItself) {
    Countdown c(300.0f);
    CreateGameObject("Timer2")->AddComponent<TImeManager>();
    // The duplicate is gone by the end of this frame, and the instance must still be the first
    // timer, not the newcomer or null.
    c.game.RunFrames(1);
    EXPECT_EQ(TImeManager::instance.Get(), c.timer);
    EXPECT_EQ(FindObjectsOfType<TImeManager>().size(), 1u);
}

}  // namespace
}  // namespace luvora
