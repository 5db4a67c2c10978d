// The main menu's panels and the one-call UI animations: opening, closing, the bumps, the
// click sound, real time while paused, and presses that come during an animation.
#include "game/menus/MainMenuUI.h"

#include "audio/AudioTestClips.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/core/SoundEffectsManager.h"
#include "game/menus/UiAnimation.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// The menu with its game manager (real-time tweens), the three buttons and their panels,
/// each panel shown as stored in the scene.
struct Menu {
    Menu() {
        game.LoadScene([&](Scene& scene) {
            scene.CreateObject("GameManager")->AddComponent<GameManager>();
            menu = scene.CreateObject("Menu")->AddComponent<MainMenuUI>();
            menu->PlayButton = scene.CreateObject("Play")->AddComponent<Button>();
            menu->SettingButton = scene.CreateObject("Settings")->AddComponent<Button>();
            menu->ShopButton = scene.CreateObject("Shop")->AddComponent<Button>();
            menu->PlayPanel = scene.CreateObject("PlayPanel");
            menu->SettingPanel = scene.CreateObject("SettingPanel");
            menu->ShopPanel = scene.CreateObject("ShopPanel");
        });
        game.RunFrames(1);
    }
    GameObject& play() { return *menu->PlayPanel; }
    GameObject& settings() { return *menu->SettingPanel; }
    static float Scale(const GameObject& object) { return object.transform().localScale().x; }

    HeadlessGame game;
    MainMenuUI* menu = nullptr;
};

TEST(MainMenu, PanelsStartHiddenAndThePlayButtonOpensAndClosesItsPanel) {
    Menu m;
    EXPECT_FALSE(m.play().activeSelf());
    EXPECT_FALSE(m.settings().activeSelf());
    EXPECT_FALSE(m.menu->ShopPanel->activeSelf());

    Time::SetTimeScale(0);  // the menu's tweens run on real time
    m.menu->PlayButton->OnPointerClick();
    EXPECT_TRUE(m.play().activeSelf());
    EXPECT_FLOAT_EQ(Menu::Scale(m.play()), 0.0f);
    m.game.RunFrames(12, 0.02);
    EXPECT_FLOAT_EQ(Menu::Scale(m.play()), 1.0f);

    m.menu->PlayButton->OnPointerClick();
    m.game.RunFrames(5, 0.02);
    EXPECT_TRUE(m.play().activeSelf());  // still shrinking
    m.game.RunFrames(7, 0.02);
    EXPECT_FALSE(m.play().activeSelf());
    EXPECT_FLOAT_EQ(Menu::Scale(m.play()), 0.0f);
}

TEST(MainMenu, AnotherButtonHidesTheOpenPanelAtOnceAndGrowsItsOwn) {
    Menu m;
    m.menu->PlayButton->OnPointerClick();
    m.game.RunFrames(12, 0.02);
    m.menu->SettingButton->OnPointerClick();
    EXPECT_FALSE(m.play().activeSelf());
    EXPECT_TRUE(m.settings().activeSelf());
    EXPECT_FLOAT_EQ(Menu::Scale(m.settings()), 0.0f);
    m.game.RunFrames(12, 0.02);
    EXPECT_FLOAT_EQ(Menu::Scale(m.settings()), 1.0f);
}

TEST(MainMenu, ButtonsRestAtTheirOwnSizeAfterTheBump) {
    Menu m;
    for (Button* button : {m.menu->PlayButton.Get(), m.menu->SettingButton.Get(), m.menu->ShopButton.Get()}) {
        button->OnPointerClick();
    }
    m.game.RunFrames(2, 0.02);
    EXPECT_GT(Menu::Scale(m.menu->ShopButton->gameObject()), 1.0f);  // mid-bump
    m.game.RunFrames(10, 0.02);
    EXPECT_FLOAT_EQ(Menu::Scale(m.menu->PlayButton->gameObject()), 1.1591f);
    EXPECT_FLOAT_EQ(Menu::Scale(m.menu->SettingButton->gameObject()), 1.0f);
    EXPECT_FLOAT_EQ(Menu::Scale(m.menu->ShopButton->gameObject()), 1.0f);
}

// A closing panel hidden meanwhile by another button stays hidden when its shrink ends, and a
// press during the shrink does not bring the panel back.
TEST(MainMenu, PressesDuringAShrinkLeaveThePanelHidden) {
    Menu m;
    m.menu->PlayButton->OnPointerClick();
    m.game.RunFrames(12, 0.02);
    m.menu->PlayButton->OnPointerClick();  // shrinking
    m.game.RunFrames(2, 0.02);
    m.menu->SettingButton->OnPointerClick();
    m.game.RunFrames(15, 0.02);
    EXPECT_FALSE(m.play().activeSelf());
    EXPECT_TRUE(m.settings().activeSelf());

    m.menu->SettingButton->OnPointerClick();  // shrinking
    m.game.RunFrames(2, 0.02);
    m.menu->SettingButton->OnPointerClick();  // still shown: shrinks again
    m.game.RunFrames(15, 0.02);
    EXPECT_FALSE(m.settings().activeSelf());
}

/// A scene with the animations, a sound pool and a shown panel.
struct Animations {
    explicit Animations(bool withSoundPool = true) {
        game.LoadScene([&](Scene& scene) {
            if (withSoundPool) sounds = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
            animation = scene.CreateObject("Animations")->AddComponent<UiAnimation>();
            animation->audioClip = test::ToneClip(0.3f);
            panel = scene.CreateObject("Panel");
        });
        game.RunFrames(1);
        Time::SetTimeScale(0);  // all three run on real time
    }
    HeadlessGame game;
    SoundEffectsManager* sounds = nullptr;
    UiAnimation* animation = nullptr;
    GameObject* panel = nullptr;
};

TEST(UiAnimation, PopInShrinksOverRealTimeThenHidesAndPopOutGrowsItBack) {
    Animations a;
    a.animation->_PopIm(a.panel);
    a.game.RunFrames(5, 0.02);
    EXPECT_TRUE(a.panel->activeSelf());
    a.game.RunFrames(6, 0.02);
    EXPECT_FALSE(a.panel->activeSelf());
    EXPECT_FLOAT_EQ(a.panel->transform().localScale().x, 0.0f);

    a.animation->_PopOut(a.panel);
    EXPECT_TRUE(a.panel->activeSelf());
    a.game.RunFrames(11, 0.02);
    EXPECT_FLOAT_EQ(a.panel->transform().localScale().x, 1.0f);
}

// Two taps on a close button during the shrink flip the panel once: it ends hidden.
TEST(UiAnimation, ASecondPopInDuringTheShrinkStillHides) {
    Animations a;
    a.animation->_PopIm(a.panel);
    a.game.RunFrames(3, 0.02);
    a.animation->_PopIm(a.panel);
    a.game.RunFrames(20, 0.02);
    EXPECT_FALSE(a.panel->activeSelf());
}

TEST(UiAnimation, ButtonPopUpClicksThroughThePoolAndBumps) {
    Animations a;
    GameObject* button = a.panel;
    a.animation->_ButtonPopUp(button);
    ASSERT_EQ(a.sounds->pool.size(), 9u);  // one source taken
    bool heard = false;
    for (const auto& child : a.sounds->gameObject().children()) {
        auto* source = child->GetComponent<AudioSource>();
        if (source && source->clip == a.animation->audioClip) {
            heard = true;
            EXPECT_FLOAT_EQ(source->pitch, 0.5f);
            EXPECT_FLOAT_EQ(source->volume, 1.0f);
        }
    }
    EXPECT_TRUE(heard);
    a.game.RunFrames(3, 0.02);
    EXPECT_GT(button->transform().localScale().x, 1.0f);
    a.game.RunFrames(5, 0.02);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f);
}

TEST(UiAnimation, ButtonPopUpWithoutASoundPoolStillBumps) {
    Animations a(false);
    a.animation->_ButtonPopUp(a.panel);
    a.game.RunFrames(3, 0.02);
    EXPECT_GT(a.panel->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace luvora
