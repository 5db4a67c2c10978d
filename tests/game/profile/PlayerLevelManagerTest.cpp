// Experience levels and the level display: the curve and bar table, log lines, the intro.
#include "ProfileSceneSupport.h"

#include "game/profile/UILevelDisplay.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using luvora::testing::HeadlessGame;

/// A profile store holding `exp` points and an experience manager, after their first frame.
struct LevelScene {
    // Points and multiplier are set during the build, before any component's first frame, so the
    // manager starts with them and can check the multiplier then.
    explicit LevelScene(std::int32_t exp, float multiplier = 100.0f) {
        game.LoadScene([&](Scene& scene) {
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            store->exp = exp;
            GameObject* object = scene.CreateObject("PlayerLevelManager");
            levels = object->AddComponent<PlayerLevelManager>();
            levels->expMultiplier = multiplier;
        });
        game.RunFrames(1);
    }
    /// Adds a level display; its first frame runs with the next frame.
    UILevelDisplay* AddDisplay() {
        // Text, slider and display share one object, and the display gets its references before
        // its first frame can use them.
        GameObject* object = CreateGameObject("LevelDisplay");
        label = object->AddComponent<Text>();
        bar = object->AddComponent<Slider>();
        auto* display = object->AddComponent<UILevelDisplay>();
        display->levelText = label;
        display->expSlider = bar;
        return display;
    }

    HeadlessGame game;
    SaveManager* store = nullptr;
    PlayerLevelManager* levels = nullptr;
    Text* label = nullptr;
    Slider* bar = nullptr;
};

// Level n starts at 100 x n x n points, and the bar is the share of the way to the next level. For
// 1000 points the level is 3, as 900 <= 1000 < 1600, and the bar is (1000 - 900) / (1600 - 900) =
// 100/700.
struct LevelCase {
    std::int32_t exp;
    std::int32_t level;
    float bar;
};

class LevelCurve : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelCurve, GivesTheLevelAndTheBar) {
    LevelScene scene(GetParam().exp);
    // No frame runs after this, so the bar value is worked out straight from the manager's total,
    // without the intro.
    UILevelDisplay* display = scene.AddDisplay();
    EXPECT_EQ(scene.levels->TotalExp(), GetParam().exp);
    EXPECT_EQ(scene.levels->CurrentLevel(), GetParam().level);
    EXPECT_NEAR(display->CalculateSliderValue(), GetParam().bar, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelCurve,
    ::testing::Values(LevelCase{0, 0, 0.0f}, LevelCase{99, 0, 0.99f}, LevelCase{100, 1, 0.0f},
                      LevelCase{399, 1, 299.0f / 300.0f}, LevelCase{400, 2, 0.0f},
                      LevelCase{1000, 3, 100.0f / 700.0f}, LevelCase{1600, 4, 0.0f},
                      // a damaged or edited profile: no level below 0, no NaN
                      LevelCase{-50, 0, 0.0f}, LevelCase{2147483647, 4634, 0.095f}),
    luvora::cases::NamedBy([](const LevelCase& c) { return "Exp" + std::to_string(c.exp); }));

TEST(PlayerLevelManager, AddExpMirrorsTheTotalNotifiesOnceAndLogsOneLine) {
    LevelScene scene(380);
    EXPECT_EQ(scene.levels->GetExpForLevel(3), 900.0f);
    int changes = 0;
    scene.levels->OnExpChanged.Subscribe([&] { ++changes; });
    // Drops the start-up lines, since the log is compared as a whole below.
    scene.game.log().Clear();
    // 380 + 50 passes the 400 points of level 2, yet listeners hear of points and level in one
    // notification.
    scene.levels->AddExp(50);
    EXPECT_EQ(scene.levels->TotalExp(), 430);
    EXPECT_EQ(scene.levels->CurrentLevel(), 2);
    EXPECT_EQ(scene.store->exp, 430);
    EXPECT_FALSE(std::filesystem::exists(scene.store->SavePath()));  // the caller saves
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scene.game.log().Texts(), std::vector<std::string>{"EXP=430, LEVEL=2"});
    scene.levels->AddExp(2147483647);
    EXPECT_EQ(scene.levels->TotalExp(), 2147483647);  // saturates instead of wrapping
}

TEST(PlayerLevelManager, ALoadOfTheProfileSyncsTheTotal) {
    LevelScene scene(100);
    scene.store->exp = 1600;
    scene.store->Save();
    // Zeroed in memory after saving, so the 1600 points can only come from the file that Load
    // reads.
    scene.store->exp = 0;
    int changes = 0;
    scene.levels->OnExpChanged.Subscribe([&] { ++changes; });
    scene.store->Load();
    EXPECT_EQ(scene.levels->CurrentLevel(), 4);
    EXPECT_EQ(changes, 1);
}

TEST(PlayerLevelManager, ASecondManagerRemovesItselfAndABadMultiplierIsReplaced) {
    LevelScene scene(500, -1.0f);
    EXPECT_TRUE(scene.game.log().Contains("expMultiplier must be a positive number"));
    EXPECT_EQ(scene.levels->expMultiplier, 100.0f);
    scene.levels->AddExp(100);
    // A Ref tests false once its object is destroyed, where a raw pointer would dangle.
    Ref<GameObject> second;
    scene.game.LoadScene([&](Scene& next) {
        GameObject* object = next.CreateObject("PlayerLevelManager");
        object->AddComponent<PlayerLevelManager>();
        second = object;
    });
    // The second manager needs a frame to find the first one and remove its object. The first
    // outlives the scene change with its 500 + 100 points.
    scene.game.RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(PlayerLevelManager::Instance.Get(), scene.levels);
    EXPECT_EQ(scene.levels->TotalExp(), 600);
}

TEST(UILevelDisplay, IntroCountsUpThenFillsTheBarAndIgnoresChangesMeanwhile) {
    LevelScene scene(1000);  // level 3, bar 100/700
    UILevelDisplay* display = scene.AddDisplay();
    double now = 0;
    const auto runUntil = [&](double seconds) {  // frames of 0.01 s from the display's first frame
        // The small margin absorbs the rounding error of adding 0.01 repeatedly, which could
        // otherwise run one frame too many.
        for (; now + 1e-9 < seconds; now += 0.01) scene.game.RunFrames(1, 0.01);
    };
    runUntil(0.01);
    EXPECT_EQ(scene.label->text, "1");
    EXPECT_EQ(scene.bar->value(), 0.0f);
    runUntil(0.2);
    EXPECT_EQ(scene.label->text, "2");
    // The target becomes (1100 - 900) / 700 = 200/700. A bar target fixed at the start of the
    // intro would end at 100/700 instead.
    scene.levels->AddExp(100);  // 1100 points, still level 3: the bar's target is taken later
    runUntil(0.35);
    EXPECT_EQ(scene.label->text, "3");
    runUntil(0.45);
    EXPECT_EQ(scene.bar->value(), 0.0f);  // the count still runs
    runUntil(1.2);
    EXPECT_GT(scene.bar->value(), 0.0f);
    EXPECT_LT(scene.bar->value(), 200.0f / 700.0f);
    // The total is now 1700, but label and bar keep heading for the values taken when the count
    // ended.
    scene.levels->AddExp(600);  // level 4 during the fill: ignored
    EXPECT_EQ(scene.label->text, "3");
    runUntil(2.1);
    EXPECT_FALSE(display->isIntroAnimating);
    EXPECT_EQ(scene.label->text, "3");
    EXPECT_NEAR(scene.bar->value(), 200.0f / 700.0f, 1e-6f);  // taken at the count's end
    // Adding nothing still notifies. With the intro over, the display catches up: level 4 and
    // (1700 - 1600) / (2500 - 1600) = 100/900.
    scene.levels->AddExp(0);  // the next notification shows the new values at once
    EXPECT_EQ(scene.label->text, "4");
    EXPECT_NEAR(scene.bar->value(), 100.0f / 900.0f, 1e-6f);
}

TEST(UILevelDisplay, ZeroPointsShowsOneDuringTheIntroAndZeroAfter) {
    LevelScene scene(0);
    UILevelDisplay* display = scene.AddDisplay();
    // 100 frames are 2 s, enough for the whole intro.
    scene.game.RunFrames(100);
    EXPECT_FALSE(display->isIntroAnimating);
    EXPECT_EQ(scene.label->text, "1");
    EXPECT_EQ(scene.bar->value(), 0.0f);
    // The intro ends on its lowest count of 1 even at level 0; only a direct update writes the
    // real level.
    display->UpdateUI();
    EXPECT_EQ(scene.label->text, "0");
}

TEST(UILevelDisplay, StopsListeningWhenDestroyed) {
    LevelScene scene(0);
    UILevelDisplay* display = scene.AddDisplay();
    // The display subscribes in its first frame, so the count is 1 only after this.
    scene.game.RunFrames(1);
    EXPECT_EQ(scene.levels->OnExpChanged.Count(), 1u);
    Destroy(&display->gameObject());
    // Gives the destruction a frame to take effect, so the display has unsubscribed before the
    // count is read.
    scene.game.RunFrames(1);
    EXPECT_EQ(scene.levels->OnExpChanged.Count(), 0u);
    scene.levels->AddExp(10);  // would reach a freed display otherwise
}

}  // namespace
}  // namespace luvora
