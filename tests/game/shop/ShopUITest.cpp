// The shop's tabs: one panel shown after any press, grown from nothing on real time.
#include "game/shop/ShopUI.h"

#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/GameManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

// Builds a scene with a ShopUI wired to three tabs and three panels and keeps it alive for one
// test. A test presses tabs through OnPointerClick, moves time on with `game`, then reads the
// active flags, panel scales and tab colours back through `shop`. `shop` points into the running
// scene and must not outlive `game`.
struct Tabs {
    Tabs() {
        game.LoadScene([&](Scene& scene) {
            scene.CreateObject("GameManager")->AddComponent<GameManager>();
            shop = scene.CreateObject("Shop")->AddComponent<ShopUI>();
            auto tab = [&scene](const char* name) {
                GameObject* object = scene.CreateObject(name);
                // Chosen reads the colour of this image, so it has to sit on the same object as
                // the button.
                object->AddComponent<Image>();
                return object->AddComponent<Button>();
            };
            shop->BallButton = tab("BallTab");
            shop->MazeButton = tab("MazeTab");
            shop->BackGroundButton = tab("BackgroundTab");
            shop->BallPanel = scene.CreateObject("Balls");
            shop->MazePanel = scene.CreateObject("Mazes");
            shop->BackGroundPanel = scene.CreateObject("Backgrounds");
            shop->MazePanel->SetActive(false);
            shop->BackGroundPanel->SetActive(false);
        });
        game.RunFrames(1);
        // With scaled time stopped, a grow driven by it would stay at 0 and the later checks for
        // full size would fail.
        Time::SetTimeScale(0);  // the grow runs on real time
    }
    /// Whether `button`, a tab, has the chosen tab's colour.
    bool Chosen(const Ref<Button>& button) const {
        return button->gameObject().GetComponent<Image>()->color == shop->chosenTabColor;
    }
    static float Scale(const Ref<GameObject>& panel) { return panel->transform().localScale().x; }

    testing::HeadlessGame game;
    ShopUI* shop = nullptr;
};

TEST(ShopUI, PanelsKeepTheSceneStateUntilATabIsPressed) {
    Tabs t;
    EXPECT_TRUE(t.shop->BallPanel->activeSelf());
    EXPECT_FALSE(t.shop->MazePanel->activeSelf());
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->BallPanel), 1.0f);
}

TEST(ShopUI, TheTabOfTheShownPanelStandsOut) {
    Tabs t;
    EXPECT_TRUE(t.Chosen(t.shop->BallButton));  // the panel the scene shows
    EXPECT_FALSE(t.Chosen(t.shop->MazeButton));
    t.shop->MazeButton->OnPointerClick();
    EXPECT_FALSE(t.Chosen(t.shop->BallButton));
    EXPECT_TRUE(t.Chosen(t.shop->MazeButton));
    EXPECT_FALSE(t.Chosen(t.shop->BackGroundButton));
    t.shop->BackGroundButton->OnPointerClick();
    EXPECT_TRUE(t.Chosen(t.shop->BackGroundButton));
    EXPECT_FALSE(t.Chosen(t.shop->MazeButton));
}

TEST(ShopUI, TheShownPanelsTabGrowsItAgainFromNothing) {
    Tabs t;
    t.shop->BallButton->OnPointerClick();
    EXPECT_TRUE(t.shop->BallPanel->activeSelf());
    // No frame has run since the press, so the panel must be set to zero inside the click itself.
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->BallPanel), 0.0f);
    t.game.RunFrames(12);
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->BallPanel), 1.0f);
    EXPECT_FALSE(t.shop->MazePanel->activeSelf());
    EXPECT_FALSE(t.shop->BackGroundPanel->activeSelf());
}

TEST(ShopUI, AnotherTabDuringAGrowHidesThatPanelAtOnceAndGrowsItsOwn) {
    Tabs t;
    t.shop->MazeButton->OnPointerClick();
    t.game.RunFrames(3);
    // The grow has to be under way before the next press, or nothing would be interrupted; the
    // assert ends the test if it is not.
    ASSERT_GT(Tabs::Scale(t.shop->MazePanel), 0.0f);
    t.shop->BackGroundButton->OnPointerClick();
    EXPECT_FALSE(t.shop->MazePanel->activeSelf());
    EXPECT_FALSE(t.shop->BallPanel->activeSelf());
    EXPECT_TRUE(t.shop->BackGroundPanel->activeSelf());
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->BackGroundPanel), 0.0f);
    t.game.RunFrames(12);
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->BackGroundPanel), 1.0f);

    t.shop->MazeButton->OnPointerClick();  // its interrupted grow does not come back
    t.game.RunFrames(1);
    // Sixteen frames have passed since the first maze press and a grow is done within twelve, so
    // one that had kept running would show full size here. A new one is still below half.
    EXPECT_LT(Tabs::Scale(t.shop->MazePanel), 0.5f);
    t.game.RunFrames(12);
    EXPECT_FLOAT_EQ(Tabs::Scale(t.shop->MazePanel), 1.0f);
}

}  // namespace
}  // namespace luvora
