// The countdown and the level outcome together: wins and their pay, losses, extra time.
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/PlayOptions.h"
#include "game/online/AdDisplayManager.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/HeldAnalyticsService.h"
#include "game/play/CountdownDisplay.h"
#include "game/play/GeneratedMazeStart.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/CoinManager.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/SaveManager.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

// Tests fill this with designated initializers, so the fields named in a call must follow the
// declaration order. For an endless level, totalBall and levelTime are overridden by the ball
// count and minutes chosen in the profile.
struct LevelSetup {
    int buildIndex = 5;
    int totalBall = 1;
    float levelTime = 300.0f;
    bool endless = false;
    bool assist = false;  ///< assist mode switched on in Settings before the level starts
};

/// A level scene with everything the outcome reaches: profile, wallet, experience, pacing,
/// game manager, timer with its bar, the outcome with its panels and labels, and balls.
class Level : public ::testing::Test {
protected:
    void SetUp() override {
        // Readiness is static state that outlives a scene, so it is reset before and after each
        // test. The service is installed before Load builds the AnalyticsManager.
        AnalyticsManager::ResetReadinessForTests();
        AnalyticsService::SetCurrent(&analytics);
    }
    void TearDown() override {
        // The global pointer is cleared while the fixture's service still exists; members are
        // destroyed only after TearDown.
        AnalyticsService::SetCurrent(nullptr);
        AnalyticsManager::ResetReadinessForTests();
    }

    // Builds the scene, lets one 0.02 s frame pass and then takes the baselines. Every later time
    // count in a test therefore starts with one frame already played.
    void Load(LevelSetup setup, std::function<void(SaveManager&)> profile = {}) {
        // Set before the scene is built because a level takes its assist setting at the start and
        // keeps it, whatever the option says later.
        PlayOptions::SetAssistMode(setup.assist);
        game.LoadScene([&](Scene& scene) {
            scene.buildIndex = setup.buildIndex;
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            // The profile is edited as soon as its store exists, before the other managers and the
            // outcome are created, so they start from the edited values. The check is needed
            // because calling an empty std::function throws.
            if (profile) profile(*store);
            scene.CreateObject("PlayerLevelManager")->AddComponent<PlayerLevelManager>();
            scene.CreateObject("CoinManager")->AddComponent<CoinManager>();
            scene.CreateObject("AdDisplayManager")->AddComponent<AdDisplayManager>();
            scene.CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
            scene.CreateObject("GameManager")->AddComponent<GameManager>();
            GameObject* ui = scene.CreateObject("Canvas");
            bar = scene.CreateObject("TimeBar", ui)->AddComponent<Slider>();
            timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
            timer->LevelTime = setup.levelTime;
            timer->IsEndlessLevel = setup.endless;
            timer->TimeSlider = bar;
            normalPanel = scene.CreateObject("NormalWin", ui);
            normalPanel->SetActive(false);
            exclusivePanel = scene.CreateObject("ExclusiveWin", ui);
            exclusivePanel->SetActive(false);
            losePanel = scene.CreateObject("Lose", ui);
            GameObject* goal = scene.CreateObject("Goal");
            outcome = goal->AddComponent<LevelCompleteManager>();
            outcome->TotalBall = setup.totalBall;
            outcome->IsEndlessLevel = setup.endless;
            // The two payouts differ, so the wallet alone tells which kind of win was paid. The
            // exclusive time limit is not set here; the tests rely on the component's own 120 s.
            outcome->CoinToGive_NormalWIn = 10;
            outcome->CoinToGive_ExclusiveWin = 30;
            outcome->GameCompleteObjectUI_Normal = normalPanel;
            outcome->GameCompleteObjectUI_Exclusive = exclusivePanel;
            outcome->LoseObjectUI = losePanel;
            outcome->NormalWIn_TimeText = scene.CreateObject("NormalTime", normalPanel)->AddComponent<Text>();
            outcome->NormalWin_CoinText =
                scene.CreateObject("NormalCoins", normalPanel)->AddComponent<Text>();
            outcome->ExclusiveWin_TimeText =
                scene.CreateObject("ExclusiveTime", exclusivePanel)->AddComponent<Text>();
            outcome->ExclusiveWin_CoinText =
                scene.CreateObject("ExclusiveCoins", exclusivePanel)->AddComponent<Text>();
            auto label = [&](const char* name, GameObject* panel) {
                return scene.CreateObject(name, panel)->AddComponent<Text>();
            };
            outcome->NormalWin_BestText = label("NormalBest", normalPanel);
            outcome->NormalWin_TargetText = label("NormalTarget", normalPanel);
            outcome->NormalWin_BallsText = label("NormalBalls", normalPanel);
            outcome->ExclusiveWin_BestText = label("ExclusiveBest", exclusivePanel);
            outcome->ExclusiveWin_TargetText = label("ExclusiveTarget", exclusivePanel);
            outcome->ExclusiveWin_BallsText = label("ExclusiveBalls", exclusivePanel);
            outcome->Lose_BallsText = label("LoseBalls", losePanel);
            outcome->Lose_BestText = label("LoseBest", losePanel);
            // Three balls exist whatever totalBall says, so a test may enter only indexes 0 to 2
            // and can win only when the level needs three or fewer.
            for (int i = 0; i < 3; ++i) {
                GameObject* ball = scene.CreateObject("Ball" + std::to_string(i));
                // The tag is what makes the outcome count a collider; the wall below has a
                // collider but no such tag.
                ball->tag = "Ball";
                balls.push_back(ball->AddComponent<SphereCollider>());
            }
            GameObject* wall = scene.CreateObject("Wall");
            other = wall->AddComponent<SphereCollider>();
        });
        analytics.Answer(AnalyticsStatus::Available);
        game.RunFrames(1);  // first frames: the outcome subscribes to the timer
        // Taken after the first frame, so anything start-up does to the wallet or experience is
        // not mistaken for pay from the outcome.
        coinsBefore = store->CurrentCoin;
        expBefore = store->exp;
    }

    /// The labels of the panel that the win showed.
    Text& Best() {
        // Whenever the exclusive panel is off this falls back to the normal panel, so the answer
        // means something only after a win has shown one of them.
        return *(exclusivePanel->activeSelf() ? outcome->ExclusiveWin_BestText : outcome->NormalWin_BestText);
    }
    Text& Target() {
        return *(exclusivePanel->activeSelf() ? outcome->ExclusiveWin_TargetText
                                              : outcome->NormalWin_TargetText);
    }
    Text& Balls() {
        return *(exclusivePanel->activeSelf() ? outcome->ExclusiveWin_BallsText
                                              : outcome->NormalWin_BallsText);
    }

    // Calls the trigger handler directly, without physics, so the ball counts as inside at once,
    // wherever its object stands.
    void Enter(int ball) { outcome->OnTriggerEnter(*balls[static_cast<std::size_t>(ball)]); }
    void Leave(int ball) { outcome->OnTriggerExit(*balls[static_cast<std::size_t>(ball)]); }
    /// Stops the clock of play at `seconds` so the check judges exactly that time.
    void PlayedFor(float seconds) {
        // With the timer disabled, later frames neither add to the playing time nor run the
        // countdown out, while the outcome's 2 s check still advances.
        timer->SetEnabled(false);
        timer->UserPlayingFromTImer = seconds;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : analytics.events) names.push_back(event.first);
        return names;
    }

    HeadlessGame game;
    // Declared after the game and so destroyed before it. That is fine because TearDown has
    // already taken it out of the global slot.
    testing::HeldAnalyticsService analytics;
    SaveManager* store = nullptr;
    TImeManager* timer = nullptr;
    Slider* bar = nullptr;
    LevelCompleteManager* outcome = nullptr;
    GameObject *normalPanel = nullptr, *exclusivePanel = nullptr, *losePanel = nullptr;
    // Load appends to this list, so it is meant to be called once per test; after a second call
    // the low indexes would still name the first scene's balls.
    std::vector<Collider*> balls;
    Collider* other = nullptr;
    std::int32_t coinsBefore = 0, expBefore = 0;
};

// One row of the win table: the playing time to judge, whether it earns the exclusive win, and the
// text expected on the shown panel.
struct WinCase {
    const char* name;
    float playingTime;
    bool exclusive;
    const char* timeText;
};

class LevelWin : public Level, public ::testing::WithParamInterface<WinCase> {};

// Enters the single ball needed and crosses the 2 s check: 99 frames make 1.98 s, two more make
// 2.02 s. One win must then reach the wallet, experience, unlock, panels, ad counter and analytics
// together, each exactly once.
TEST_P(LevelWin, PaysUnlocksAndRecords) {
    const WinCase& c = GetParam();
    Load({.buildIndex = 5}, [](SaveManager& s) { s.currentLevel = 5; });
    PlayedFor(c.playingTime);
    Enter(0);
    game.RunFrames(99);  // 1.98 s: still checking
    EXPECT_FALSE(GameManager::instance->LevelCompleted);
    game.RunFrames(2);

    EXPECT_TRUE(GameManager::instance->LevelCompleted);
    EXPECT_EQ(AdDisplayManager::Instance->levelCounter, 1);
    EXPECT_EQ(store->CurrentCoin, coinsBefore + (c.exclusive ? 30 : 10));
    EXPECT_EQ(store->exp, expBefore + (c.exclusive ? 100 : 50));
    // Winning level 5 unlocks the one after it.
    EXPECT_EQ(store->currentLevel, 6);
    EXPECT_EQ(store->ExclusiveWinLevels.Contains(5), c.exclusive);
    EXPECT_EQ((c.exclusive ? exclusivePanel : normalPanel)->activeSelf(), true);
    EXPECT_EQ((c.exclusive ? normalPanel : exclusivePanel)->activeSelf(), false);
    EXPECT_EQ((c.exclusive ? outcome->ExclusiveWin_TimeText : outcome->NormalWIn_TimeText)->text, c.timeText);
    EXPECT_EQ((c.exclusive ? outcome->ExclusiveWin_CoinText : outcome->NormalWin_CoinText)->text,
              c.exclusive ? "30" : "10");
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].first, "level_complete");
    EXPECT_THAT(analytics.events[0].second, ElementsAre(AnalyticsParameter{"level", std::int64_t{5}}));

    // The profile on disk holds the win.
    store->currentLevel = 0;
    store->Load();
    EXPECT_EQ(store->currentLevel, 6);
}

// The limit is inclusive: 120 s is still exclusive and 120.01 s is not, though both print as 2 Min
// 0 Sec because the text is rounded and the decision is not. The last argument turns each row's
// name into the test's suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, LevelWin,
                         ::testing::Values(WinCase{"Quick", 65.0f, true, "1 Min 5 Sec"},
                                           WinCase{"ExactlyTheLimit", 120.0f, true, "2 Min 0 Sec"},
                                           WinCase{"AHundredthOver", 120.01f, false, "2 Min 0 Sec"},
                                           WinCase{"Slow", 125.6f, false, "2 Min 6 Sec"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Whole minutes are split off first and only the remainder is rounded: 125.6 s is 2 minutes and
// 5.6 s, shown as 6. A remainder that rounds to 60 is not carried into the minutes.
TEST(PlayingTimeText, MinutesAndRoundedSeconds) {
    EXPECT_EQ(FormatPlayingTime(125.6f), "2 Min 6 Sec");
    EXPECT_EQ(FormatPlayingTime(59.7f), "0 Min 60 Sec");  // the remainder rounds up past 59
    EXPECT_EQ(FormatPlayingTime(0.5f), "0 Min 1 Sec");    // halves away from zero
    EXPECT_EQ(FormatPlayingTime(2.5f), "0 Min 3 Sec");
    EXPECT_EQ(FormatPlayingTime(0.0f), "0 Min 0 Sec");
}

// A win on level 3 would unlock level 4, but the profile already stands at 6 and must stay there.
// Level 3 is also in the exclusive list beforehand, so a count of 1 shows that no duplicate was
// added.
TEST_F(Level, UnlockNeverLowersAndExclusiveWinsAreRecordedOnce) {
    Load({.buildIndex = 3}, [](SaveManager& s) {
        s.currentLevel = 6;
        s.ExclusiveWinLevels.Add(3);
    });
    PlayedFor(10.0f);
    Enter(0);
    game.RunFrames(101);
    EXPECT_EQ(store->currentLevel, 6);
    EXPECT_EQ(store->ExclusiveWinLevels.Count(), 1);
    EXPECT_EQ(store->exp, expBefore + 100);  // already an exclusive win: paid all the same
}

// The profile's 2 balls replace the 7 set on the component, and its 4 minutes become a 240 s bar.
// The exclusive limit is half of that, 120 s, so a win at 100 s is exclusive.
TEST_F(Level, EndlessLevelTakesBallsAndLimitFromTheProfile) {
    Load({.buildIndex = 9, .totalBall = 7, .endless = true}, [](SaveManager& s) {
        s.EndlessLevel_BallsSelectedNumber = 2;
        s.EndlessLevel_TimeSelected = 4.0f;
        s.currentLevel = 4;
    });
    EXPECT_EQ(outcome->TotalBall, 2);
    EXPECT_FLOAT_EQ(outcome->ExclusiveWinTImeInSec, 120.0f);
    EXPECT_FLOAT_EQ(bar->maxValue(), 240.0f);
    PlayedFor(100.0f);
    Enter(0);
    Enter(1);
    game.RunFrames(101);
    EXPECT_TRUE(GameManager::instance->LevelCompleted);
    EXPECT_EQ(store->currentLevel, 4);  // endless wins unlock nothing
    // The exclusive win is still recorded under the scene's build index, even though an endless
    // win unlocks no level.
    EXPECT_TRUE(store->ExclusiveWinLevels.Contains(9));
    EXPECT_EQ(store->ExclusiveWinLevels.Count(), 1);
}

// Two checks overlap here. The first starts at 0 s and ends at 2 s; the second starts at 1.2 s,
// when the ball returns, and ends at 3.2 s. The frames run stop at 2.4 s and 3.6 s, just past each
// end, so a second payment would show.
TEST_F(Level, ABallLeavingAndComingBackDuringTheCheckIsPaidOnce) {
    Load({.totalBall = 3});
    PlayedFor(30.0f);
    Enter(0);
    Enter(1);
    Enter(2);            // first check starts
    game.RunFrames(50);  // 1 s
    Leave(2);
    other->gameObject().SetActive(true);
    // Two balls are in at this moment, so counting this collider would wrongly bring the total to
    // the required three.
    outcome->OnTriggerEnter(*other);  // not a ball: ignored
    game.RunFrames(10);
    Enter(2);            // second check starts while the first still waits
    game.RunFrames(60);  // the first check ends: all balls in
    EXPECT_TRUE(GameManager::instance->LevelCompleted);
    game.RunFrames(60);  // the second check ends: all balls in, level already won
    EXPECT_EQ(store->CurrentCoin, coinsBefore + 30);
    EXPECT_EQ(store->exp, expBefore + 100);
    EXPECT_EQ(AdDisplayManager::Instance->levelCounter, 1);
    EXPECT_THAT(EventNames(), ElementsAre("level_complete"));
}

// The third ball starts the check, but the balls are counted when it ends, not when it starts.
// With one gone only 2 of 3 are in, and 3 s of frames leave ample time for a wrong win to appear.
TEST_F(Level, ACheckThatFindsABallMissingDoesNothing) {
    Load({.totalBall = 3});
    Enter(0);
    Enter(1);
    Enter(2);
    Leave(1);
    game.RunFrames(150);
    EXPECT_FALSE(GameManager::instance->LevelCompleted);
    EXPECT_EQ(store->CurrentCoin, coinsBefore);
    EXPECT_TRUE(analytics.events.empty());
}

// The clock is left running, so it reaches zero at 1 s, halfway through the check. The loss
// stands: when the check ends with the ball still in, it must neither win nor pay.
TEST_F(Level, TimeRunningOutDuringTheCheckLosesTheLevel) {
    Load({.levelTime = 1.0f});
    Enter(0);  // at 0.02 s; the check would decide at 2.02 s
    game.RunFrames(150);
    EXPECT_TRUE(outcome->IsLoosed);
    EXPECT_FALSE(GameManager::instance->LevelCompleted);
    EXPECT_TRUE(losePanel->activeSelf());
    EXPECT_EQ(store->DeathCount, 1);
    EXPECT_EQ(store->CurrentCoin, coinsBefore);
    EXPECT_THAT(EventNames(), ElementsAre("level_failed"));
}

// Follows one level through a loss, a revival by extra time and a second loss. Each loss must be
// announced, counted and rewarded once, which needs AddTime to arm the time-over event again.
TEST_F(Level, TimeOverExtraTimeTimeOverAgainCountsTwoDeaths) {
    Load({.buildIndex = 3, .levelTime = 2.0f});
    int overs = 0, adds = 0;
    timer->OnTimeOver.Subscribe([&](TImeManager*, const TimeEventArgs&) { ++overs; });
    timer->OnTimeAdd.Subscribe([&](TImeManager*, const TimeEventArgs&) { ++adds; });
    // The countdown stays at zero for the last frame, so a count of exactly one also shows that
    // the event is not repeated on every frame spent at zero.
    game.RunFrames(100);  // 2.02 s in total: over once
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(outcome->IsLoosed);
    EXPECT_FLOAT_EQ(timer->RemainingTimer, 0.0f);

    // AddTime alone undoes the loss: it raises OnTimeAdd, clears IsLoosed and hides the panel at
    // once, without a frame in between.
    timer->AddTime(60.0f);  // the rewarded ad paid out
    outcome->HideLoseUI();  // finds the panel already hidden
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(outcome->IsLoosed);
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_FLOAT_EQ(timer->RemainingTimer, 60.0f);
    // The bar's range is still the level's original 2 s, so the 60 s now remaining cannot be shown
    // in full.
    EXPECT_FLOAT_EQ(bar->value(), 2.0f);  // the bar stops at its maximum
    EXPECT_TRUE(game.log().Contains("TImeManager: Added 60 seconds. Remaining = 60"));

    // 2999 frames take 59.98 s of the added 60, leaving about one frame; the next two carry the
    // timer past zero.
    game.RunFrames(2999);
    EXPECT_EQ(overs, 1);
    game.RunFrames(2);
    EXPECT_EQ(overs, 2);
    EXPECT_EQ(store->DeathCount, 2);
    // Each loss pays 25 experience, so two of them make 50.
    EXPECT_EQ(store->exp, expBefore + 2 * 25);
    ASSERT_THAT(EventNames(), ElementsAre("level_failed", "level_failed"));
    EXPECT_THAT(analytics.events[1].second, ElementsAre(AnalyticsParameter{"level", std::int64_t{3}},
                                                        AnalyticsParameter{"reason", "Time Over"}));
    // Cleared in memory so that the count checked below comes from the file.
    store->DeathCount = 0;
    store->Load();
    EXPECT_EQ(store->DeathCount, 2);  // saved
}

// Unlike AddTime, which hides the panel at once, HideLoseUI shrinks it over several frames and
// then deactivates it. The level ends at 0.5 s, and 31 frames make 0.62 s, so the panel is up
// before it is hidden.
TEST_F(Level, HideLoseUIShrinksAShownPanelAway) {
    Load({.levelTime = 0.5f});
    game.RunFrames(30);
    ASSERT_TRUE(losePanel->activeSelf());
    outcome->HideLoseUI();
    game.RunFrames(20);  // 0.4 s of real time
    EXPECT_FALSE(losePanel->activeSelf());
    EXPECT_EQ(losePanel->transform().localScale(), glm::vec3(0.0f));
}

// Assist mode pays the normal reward whatever the time, keeps its best apart and leaves the
// save file as a normal win leaves it.
struct AssistCase {
    // One row of the reward table. The star column covers both the exclusive panel and the entry
    // in the profile's list of exclusive wins.
    const char* name;
    bool assist;
    float playingTime;  // the exclusive limit is 120 s
    int coins;
    int exp;
    bool star;
};

class AssistReward : public Level, public ::testing::WithParamInterface<AssistCase> {};

// Assist stretches the time by half, 300 s to 450 s, and slows the game to 0.8. A 60 s win then
// pays 10 coins and 50 experience, where the same time without assist pays 30 and 100.
TEST_P(AssistReward, PaysByTheTable) {
    const AssistCase& c = GetParam();
    Load({.buildIndex = 5, .assist = c.assist}, [](SaveManager& s) { s.currentLevel = 5; });
    EXPECT_FLOAT_EQ(bar->maxValue(), c.assist ? 450.0f : 300.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.assist ? 0.8f : 1.0f);
    PlayedFor(c.playingTime);
    Enter(0);
    game.RunFrames(130);  // 2 s of game time at 0.8x takes 2.5 s
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_EQ(outcome->WonWithAssist, c.assist);
    EXPECT_EQ(store->CurrentCoin, coinsBefore + c.coins);
    EXPECT_EQ(store->exp, expBefore + c.exp);
    EXPECT_EQ(store->ExclusiveWinLevels.Contains(5), c.star);
    EXPECT_EQ(exclusivePanel->activeSelf(), c.star);
    EXPECT_EQ(Target().text, c.assist ? "Assist: no exclusive win" : "Exclusive target 2:00.0");
    // Bests are kept per mode, so the win must appear under the mode played and leave the other
    // one without any record.
    const RunMode mode = c.assist ? RunMode::Assist : RunMode::Normal;
    const RunMode otherMode = c.assist ? RunMode::Normal : RunMode::Assist;
    EXPECT_EQ(PlayerRecords::Current().BestLevel(5, mode)->seconds, c.playingTime);
    EXPECT_FALSE(PlayerRecords::Current().BestLevel(5, otherMode));

    // On disk: the unlock the rules write, and nothing of assist.
    store->currentLevel = 0;
    store->Load();
    EXPECT_EQ(store->currentLevel, 6);
    EXPECT_EQ(store->ExclusiveWinLevels.Contains(5), c.star);
    EXPECT_EQ(store->CurrentCoin, coinsBefore + c.coins);
}

INSTANTIATE_TEST_SUITE_P(Table, AssistReward,
                         ::testing::Values(AssistCase{"FastWin", false, 60.0f, 30, 100, true},
                                           AssistCase{"SlowWin", false, 125.0f, 10, 50, false},
                                           AssistCase{"FastAssistedWin", true, 60.0f, 10, 50, false},
                                           AssistCase{"SlowAssistedWin", true, 125.0f, 10, 50, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// Restart must bring back the level's own 0.8 and not a plain 1. That speed is fixed for the
// level's lifetime, and loading a scene that holds only a GameManager is enough to return to full
// speed.
TEST_F(Level, AnAssistedLevelResumesAtItsOwnSpeedAndTheNextSceneAtFullSpeed) {
    Load({.assist = true});
    timer->Pause();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    timer->Restart();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);
    PlayOptions::SetAssistMode(false);  // switched off meanwhile: the running level stays assisted
    timer->Restart();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);
    game.LoadScene([](Scene& scene) { scene.CreateObject("GameManager")->AddComponent<GameManager>(); },
                   "Menu");
    EXPECT_FLOAT_EQ(PlayOptions::LevelSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

struct BestCase {
    const char* name;
    // No value means that the level has never been won in normal mode.
    std::optional<float> before;  // the best time before this win
    float playingTime;
    const char* bestText;
};

class WinBest : public Level, public ::testing::WithParamInterface<BestCase> {};

// The earlier best is offered before the level loads, and the test insists that it was accepted,
// since a refused offer would turn the row into a first win.
TEST_P(WinBest, ThePanelShowsTheBestOrThatItWasBeaten) {
    const BestCase& c = GetParam();
    if (c.before) {
        ASSERT_TRUE(PlayerRecords::Current().OfferLevel(5, *c.before, RunMode::Normal));
    }
    Load({.buildIndex = 5});
    PlayedFor(c.playingTime);
    Enter(0);
    game.RunFrames(101);
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_EQ(Best().text, c.bestText);
    EXPECT_EQ(outcome->WonNewBest, std::string(c.bestText) == "New best!");
    // With no earlier best, 1e9 stands in as a time no win can exceed, so the minimum is the time
    // just played.
    EXPECT_EQ(PlayerRecords::Current().BestLevel(5)->seconds,
              std::min(c.before.value_or(1e9f), c.playingTime));
}

// Only a strictly faster time is a new best: 40 s against 40 s keeps the old record and shows it.
// Labels give minutes and tenths, so 30.25 s reads 0:30.3 and 65 s reads 1:05.0.
INSTANTIATE_TEST_SUITE_P(Table, WinBest,
                         ::testing::Values(BestCase{"FirstWin", std::nullopt, 40.0f, "New best!"},
                                           BestCase{"Beaten", 50.0f, 40.0f, "New best!"},
                                           BestCase{"NotBeaten", 30.25f, 40.0f, "Best 0:30.3"},
                                           BestCase{"Tied", 40.0f, 40.0f, "Best 0:40.0"},
                                           BestCase{"SlowOverAMinute", 65.0f, 130.0f, "Best 1:05.0"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Endless bests are keyed by shape and ball count. The two 10 s records differ in one part of the
// key each and are faster than the right one, so they would show up if either part were ignored.
TEST_F(Level, EndlessResultsShowTheBallsAndTheBestOfThatShapeAndBallCount) {
    PlayerRecords::Current().OfferEndless(1, 2, 30.0f, RunMode::Normal);
    PlayerRecords::Current().OfferEndless(1, 3, 10.0f, RunMode::Normal);  // another ball count
    PlayerRecords::Current().OfferEndless(0, 2, 10.0f, RunMode::Normal);  // another shape
    Load({.buildIndex = 1, .endless = true}, [](SaveManager& s) {
        s.EndlessLevel_ShapeSelectedIndex = 1;
        s.EndlessLevel_BallsSelectedNumber = 2;
    });
    // Slower than the stored 30 s, so the panel has to show that record and not a new best.
    PlayedFor(45.0f);
    Enter(0);
    Enter(1);
    game.RunFrames(101);
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_EQ(Balls().text, "2 of 2 balls in");
    EXPECT_EQ(Best().text, "Best 0:30.0");
    EXPECT_EQ(Target().text, "Exclusive target 2:30.0");  // half of the 5 minutes chosen
    EXPECT_FALSE(PlayerRecords::Current().BestLevel(1));  // endless wins are no level's
}

// With a generated maze in the scene, the record is keyed by maze code and ball count. Winning in
// 20 s beats the 30 s kept for one ball, while the faster 5 s belongs to two balls and must stay
// as it is.
TEST_F(Level, AGeneratedMazeKeepsItsBestUnderItsCodeNotTheChosenShape) {
    PlayerRecords::Current().OfferMaze("LV-7Q2K-9", 1, 30.0f, RunMode::Normal);
    PlayerRecords::Current().OfferMaze("LV-7Q2K-9", 2, 5.0f, RunMode::Normal);  // another ball count
    Load({.buildIndex = 19, .endless = true}, [](SaveManager& s) { s.EndlessLevel_ShapeSelectedIndex = 2; });
    // Added after Load, so the outcome has to find it in the scene later and not only while
    // starting. It is deactivated before the component goes on.
    GameObject* start = game.activeScene().CreateObject("BallParent");
    start->SetActive(false);  // only its presence matters here
    start->AddComponent<GeneratedMazeStart>()->MazeCode = "LV-7Q2K-9";
    PlayedFor(20.0f);
    Enter(0);
    game.RunFrames(101);
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_TRUE(outcome->WonNewBest);
    EXPECT_EQ(Best().text, "New best!");
    EXPECT_FALSE(PlayerRecords::Current().BestEndless(2, 1)) << "not the chosen shape's best";
    ASSERT_TRUE(PlayerRecords::Current().BestMaze("LV-7Q2K-9", 1));
    EXPECT_FLOAT_EQ(PlayerRecords::Current().BestMaze("LV-7Q2K-9", 1)->seconds, 20.0f);
    EXPECT_FLOAT_EQ(PlayerRecords::Current().BestMaze("LV-7Q2K-9", 2)->seconds, 5.0f);
}

// Without a code there is no key to store the time under. The outcome must not fall back to the
// chosen shape's record, so the win counts but claims no new best.
TEST_F(Level, AGeneratedMazeWithoutACodeKeepsNoBest) {
    Load({.buildIndex = 19, .endless = true}, [](SaveManager& s) { s.EndlessLevel_ShapeSelectedIndex = 2; });
    GameObject* start = game.activeScene().CreateObject("BallParent");
    start->SetActive(false);
    start->AddComponent<GeneratedMazeStart>();
    PlayedFor(20.0f);
    Enter(0);
    game.RunFrames(101);
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_FALSE(outcome->WonNewBest);
    EXPECT_FALSE(PlayerRecords::Current().BestEndless(2, 1));
    EXPECT_EQ(Best().text, "");
}

// The profile's 0.02 minutes give 1.2 s and override the 60 s on the timer; 71 frames make 1.42 s.
// The lose panel shows how many balls were in, here one whatever its index, and the best for that
// shape and ball count.
TEST_F(Level, AnEndlessLossShowsTheBallsThatWereIn) {
    PlayerRecords::Current().OfferEndless(0, 3, 70.0f, RunMode::Normal);
    Load({.buildIndex = 1, .levelTime = 60.0f, .endless = true}, [](SaveManager& s) {
        s.EndlessLevel_BallsSelectedNumber = 3;
        s.EndlessLevel_TimeSelected = 0.02f;  // 1.2 s
    });
    Enter(2);
    game.RunFrames(70);
    ASSERT_TRUE(outcome->IsLoosed);
    EXPECT_EQ(outcome->Lose_BallsText->text, "1 of 3 balls in");
    EXPECT_EQ(outcome->Lose_BestText->text, "Best 1:10.0");
}

// The countdown bar: the seconds left, the exclusive mark where the fill is when the exclusive
// limit runs out, and assist's badge in place of a mark.
TEST(CountdownMark, StandsWhereTheExclusiveLimitRunsOut) {
    EXPECT_EQ(CountdownDisplay::MarkFraction(300.0f, 120.0f, false), 0.6f);
    EXPECT_EQ(CountdownDisplay::MarkFraction(75.0f, 15.0f, false), 0.8f);
    EXPECT_FALSE(CountdownDisplay::MarkFraction(300.0f, 120.0f, true));  // assist: no exclusive win
    EXPECT_FALSE(CountdownDisplay::MarkFraction(60.0f, 60.0f, false));   // every win is exclusive
    EXPECT_FALSE(CountdownDisplay::MarkFraction(60.0f, 0.0f, false));    // none is
    // With no total time there is nothing to divide by, so no mark is given.
    EXPECT_FALSE(CountdownDisplay::MarkFraction(0.0f, 10.0f, false));
}

// Adds the countdown display to a level that is already loaded, with its labels hung under the
// level's own time bar.
class Countdown : public Level {
protected:
    // The display is created after Load's first frame and its references are filled in before the
    // next one runs. The badge starts switched off, so finding it on later is the display's doing.
    void Show(LevelSetup setup) {
        Load(setup);
        display = game.activeScene().CreateObject("Display")->AddComponent<CountdownDisplay>();
        GameObject* barObject = &bar->gameObject();
        display->SecondsText = game.activeScene().CreateObject("Seconds", barObject)->AddComponent<Text>();
        mark = game.activeScene().CreateObject("Mark", barObject)->AddComponent<RectTransform>();
        badge = game.activeScene().CreateObject("Assist", barObject);
        badge->SetActive(false);
        display->ExclusiveMark = mark;
        display->AssistMark = badge;
    }
    CountdownDisplay* display = nullptr;
    RectTransform* mark = nullptr;
    GameObject* badge = nullptr;
};

// With Load's frame, 27 frames make 0.54 s: 299.46 s remain and round up to 300. Fifty more make
// 1.54 s, leaving 298.46, shown as 299.
TEST_F(Countdown, ShowsTheSecondsLeftRoundedUpAndTheMark) {
    Show({.levelTime = 300.0f});
    game.RunFrames(26);  // 0.52 s more
    EXPECT_EQ(display->SecondsText->text, "300");
    EXPECT_TRUE(mark->gameObject().activeSelf());
    // Both anchors share the same x, so the mark sits at one point of the bar and does not stretch
    // along it.
    EXPECT_FLOAT_EQ(mark->anchorMin.x, 0.6f);
    EXPECT_FLOAT_EQ(mark->anchorMax.x, 0.6f);
    EXPECT_FALSE(badge->activeSelf());
    game.RunFrames(50);  // about 1.5 s played
    EXPECT_EQ(display->SecondsText->text, "299");
}

// Assist turns 300 s into 450 s. The few frames played take only a fraction of a second, which
// rounding up hides, so the label still reads the full 450.
TEST_F(Countdown, AssistShowsItsBadgeAndNoMark) {
    Show({.levelTime = 300.0f, .assist = true});
    game.RunFrames(2);
    EXPECT_FALSE(mark->gameObject().activeSelf());
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(display->SecondsText->text, "450");
}

}  // namespace
}  // namespace luvora
