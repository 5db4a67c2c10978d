// The shipped main menu used from the keyboard alone: every panel opens, every control in it can
// be reached with the arrows, Enter presses, Escape closes and the focus comes back to its opener.
#include "engine/Time.h"
#include "engine/input/InputScript.h"
#include "engine/ui/MenuNavigator.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFocus.h"
#include "game/play/TImeManager.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::ScriptedInput;

// Loads the shipped build list and drives its scenes by scripted key states, then judges the
// outcome by the path of the focused control and by which panels are active. RouteTo searches for
// a way with MenuNavigator::Neighbour, and Activate walks that way with real presses before Enter,
// so the search and the live navigation check each other. Menu tests press an arrow first, because
// Focused() names a control only while the ring is visible. LevelKeys runs the same helpers on a
// level, where keys take the focus only once a panel is up.
constexpr double kFrame = 0.05;

// Ties the key that Press sends to the direction Neighbour searches, so a found route can be
// replayed as presses.
struct Arrow {
    MenuAction action;
    glm::vec2 direction;
};
// Y grows downwards, so Up is -1. Where two routes are equally short, this order decides which one
// is found.
const Arrow kArrows[] = {{MenuAction::Up, {0, -1}},
                         {MenuAction::Down, {0, 1}},
                         {MenuAction::Left, {-1, 0}},
                         {MenuAction::Right, {1, 0}}};

// Climbs the parents and puts each name in front, which gives the form Find takes: Resume in Box
// in PausePanel becomes "UI/PausePanel/Box/Resume". Siblings with equal names share a path, and
// RouteTo then stops at the first it meets.
std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

class MenuKeys : public ::testing::Test {
protected:
    explicit MenuKeys(int buildIndex = 0) : buildIndex_(buildIndex) {}
    void SetUp() override {
        // The list has to be loaded first, since the scene is then picked by its index in it. A
        // failed ASSERT here also keeps the test body from running.
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(buildIndex_).Problem(), std::nullopt);
        input.Run(4);
        navigator = game.activeScene().Find("UI")->GetComponent<MenuNavigator>();
        ASSERT_NE(navigator, nullptr);
    }
    void Press(MenuAction action) {
        input.state().SetMenuAction(action, true);
        input.Run(1);
        // Released after one frame, so pressing the same arrow twice gives two separate presses.
        // The six frames after it last 0.3 s, longer than the pop.
        input.state().SetMenuAction(action, false);
        input.Run(6);  // panels pop in and out over 0.2 s
    }
    // Gives "(none)" both when nothing has the focus and when the ring is hidden, so it cannot
    // tell these apart.
    std::string Focused() {
        Selectable* control = UiFocus::current();
        return control && UiFocus::ringVisible() ? PathOf(control->gameObject()) : "(none)";
    }
    /// The arrows that lead from the focus to `target` through the controls keys reach now.
    std::vector<MenuAction> RouteTo(const std::string& target) {
        const std::vector<Selectable*> controls = navigator->ReachableControls();
        // Doubles as the visited set. The focused control starts with an empty route, so a target
        // that already has the focus needs no arrows. Some control must hold the focus, because
        // the search begins by reading its path.
        std::map<Selectable*, std::vector<MenuAction>> routes{{UiFocus::current(), {}}};
        std::deque<Selectable*> open{UiFocus::current()};
        while (!open.empty()) {
            // Taking from the front makes this breadth-first, so the first match has the fewest
            // presses.
            Selectable* from = open.front();
            open.pop_front();
            if (PathOf(from->gameObject()) == target) return routes[from];
            for (const Arrow& arrow : kArrows) {
                // Left and Right move a slider's value; only Up and Down leave it.
                if (dynamic_cast<Slider*>(from) && arrow.direction.y == 0) continue;
                Selectable* next = MenuNavigator::Neighbour(*from, arrow.direction, controls);
                // Skipping controls that have a route keeps the shorter one and ends the search
                // when neighbours lead back in a circle.
                if (!next || routes.count(next)) continue;
                // If Down leads from A to B and again to C, B gets [Down] and C gets [Down, Down].
                // Inserting into a std::map leaves its other entries in place, so reading one
                // while adding another works.
                routes[next] = routes[from];
                routes[next].push_back(arrow.action);
                open.push_back(next);
            }
        }
        // Not fatal: ExpectAllReachable goes on to report further controls, and Activate stops at
        // its own focus check.
        ADD_FAILURE() << target << " cannot be reached with the arrows from " << Focused();
        return {};
    }
    /// Walks the focus to `target` with the arrows and presses Enter on it.
    void Activate(const std::string& target) {
        for (MenuAction arrow : RouteTo(target)) Press(arrow);
        // Keeps Enter off a wrong control. The ASSERT leaves only Activate, not the test that
        // called it.
        ASSERT_EQ(Focused(), target);
        Press(MenuAction::Submit);
    }
    /// Every control keys reach now, each reachable from the focus.
    void ExpectAllReachable() {
        // Only searches, without moving the focus. It passes on an empty list, so a caller that
        // needs controls has to check for them.
        for (Selectable* control : navigator->ReachableControls()) RouteTo(PathOf(control->gameObject()));
    }

    int buildIndex_;
    HeadlessGame game;
    // Built from game, so it must stay declared after it.
    ScriptedInput input{game, InputScript{}, kFrame};
    // Looked up once in SetUp and not refreshed when a scene is loaded again.
    MenuNavigator* navigator = nullptr;
};

TEST_F(MenuKeys, TheFirstKeyShowsTheFocusOnPlayAndEveryMainButtonIsReachable) {
    EXPECT_EQ(Focused(), "(none)");
    Press(MenuAction::Down);
    EXPECT_EQ(Focused(), "UI/Play");
    ExpectAllReachable();
    // Named one by one, because a button missing from ReachableControls would go unnoticed above.
    for (const char* button : {"UI/Settings", "UI/Shop", "UI/Leaderboard", "UI/Accessibility"})
        RouteTo(button);
}

struct PanelCase {
    const char* label;
    std::vector<std::string> openers;  ///< buttons pressed in turn, each reached with the arrows
    const char* panel;                 ///< what the last one opens
};

// Uses the default index 0, so each row starts from a newly loaded main menu.
class MenuPanelKeys : public MenuKeys, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(MenuPanelKeys, OpensByEnterKeepsTheFocusInsideAndClosesByEscape) {
    const PanelCase& c = GetParam();
    Press(MenuAction::Down);  // shows the focus
    for (const std::string& opener : c.openers) Activate(opener);
    GameObject* panel = game.activeScene().Find(c.panel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    ASSERT_NE(UiFocus::current(), nullptr);
    // rfind from position 0 is a "starts with" test. The closing slash keeps out a sibling whose
    // name merely begins the same way.
    EXPECT_EQ(Focused().rfind(std::string(c.panel) + "/", 0), 0u) << Focused();
    const std::vector<Selectable*> controls = navigator->ReachableControls();
    // With no controls, the loop and ExpectAllReachable would pass without testing anything.
    EXPECT_FALSE(controls.empty());
    for (Selectable* control : controls)
        EXPECT_EQ(PathOf(control->gameObject()).rfind(std::string(c.panel) + "/", 0), 0u)
            << "outside the open panel: " << PathOf(control->gameObject());
    ExpectAllReachable();

    Press(MenuAction::Back);
    input.Run(6);
    EXPECT_FALSE(panel->activeInHierarchy());
    // Moves there and back, so the navigator has to work with the panel closed. The check tells
    // only where the focus is not; the Settings test below checks where it returns.
    Press(MenuAction::Down);
    Press(MenuAction::Up);
    EXPECT_NE(Focused().rfind(std::string(c.panel) + "/", 0), 0u) << "the focus stayed in the closed panel";
}

INSTANTIATE_TEST_SUITE_P(
    MainMenu, MenuPanelKeys,
    ::testing::Values(
        PanelCase{"level map", {"UI/Play"}, "UI/PlayPanel"},
        PanelCase{"settings", {"UI/Settings"}, "UI/SettingPanel"},
        PanelCase{"shop", {"UI/Shop"}, "UI/ShopPanel"},
        PanelCase{"privacy", {"UI/Settings", "UI/SettingPanel/Privacy"}, "UI/PrivacyPanel"},
        PanelCase{"delete confirm",
                  {"UI/Settings", "UI/SettingPanel/Privacy", "UI/PrivacyPanel/Box/Delete"},
                  "UI/DeleteConfirm"},
        PanelCase{"quit confirm", {"UI/Settings", "UI/SettingPanel/Quit"}, "UI/QuitConfirm"},
        PanelCase{"display", {"UI/Settings", "UI/SettingPanel/Display"}, "UI/DisplayPanel"},
        PanelCase{"accessibility", {"UI/Accessibility"}, "UI/AccessPanel"},
        PanelCase{"keys", {"UI/Accessibility", "UI/AccessPanel/Box/Keys"}, "UI/RemapPanel"},
        PanelCase{"tilt set-up", {"UI/Accessibility", "UI/AccessPanel/Box/TiltSetup"}, "UI/TiltPanel"}),
    cases::NamedBy([](const PanelCase& c) { return c.label; }));

TEST_F(MenuKeys, EscapeBringsTheFocusBackToTheButtonThatOpenedThePanel) {
    Press(MenuAction::Down);
    Activate("UI/Settings");
    // Shows that the focus had left the button, without which the last check would prove nothing.
    EXPECT_EQ(Focused().rfind("UI/SettingPanel/", 0), 0u) << Focused();
    Press(MenuAction::Back);
    input.Run(6);
    EXPECT_EQ(Focused(), "UI/Settings");
}

TEST_F(MenuKeys, EnterFlipsASwitchAndSideArrowsMoveASlider) {
    Press(MenuAction::Down);
    Activate("UI/Settings");
    auto* master = game.activeScene().Find("UI/SettingPanel/Master")->GetComponent<Slider>();
    // Walks there without Activate, which would also press Enter on the slider.
    for (MenuAction arrow : RouteTo("UI/SettingPanel/Master")) Press(arrow);
    const float before = master->value();
    // Can lower the value only if the slider does not start at its minimum.
    Press(MenuAction::Left);
    EXPECT_LT(master->value(), before);
    EXPECT_EQ(Focused(), "UI/SettingPanel/Master");

    auto* tilt = game.activeScene().Find("UI/SettingPanel/Tilt")->GetComponent<Toggle>();
    const bool wasOn = tilt->isOn();
    Activate("UI/SettingPanel/Tilt");
    EXPECT_NE(tilt->isOn(), wasOn);
}

TEST_F(MenuKeys, ATapHidesTheRingAndTheNextKeyOnlyShowsItAgain) {
    Press(MenuAction::Down);
    Press(MenuAction::Down);
    const std::string where = Focused();
    // Down and up fall in separate frames, so the game sees a finger land and then lift.
    input.state().fingers().Down(0, {5, 5});
    input.Run(1);
    input.state().fingers().Up(0, {5, 5});
    input.Run(1);
    EXPECT_EQ(Focused(), "(none)");
    Press(MenuAction::Down);
    EXPECT_EQ(Focused(), where);
}

/// Level 1: the arrows tilt while it is played; its pause, loss and win panels take keys.
class LevelKeys : public MenuKeys {
protected:
    LevelKeys() : MenuKeys(2) {}
    // False for a missing object as well as a hidden one, so a mistyped path also passes
    // EXPECT_FALSE. It searches anew on each call and therefore works across a reload.
    bool Shown(const char* path) {
        GameObject* object = game.activeScene().Find(path);
        return object && object->activeInHierarchy();
    }
};

TEST_F(LevelKeys, ArrowsAndEnterDuringPlayFocusNothing) {
    Press(MenuAction::Down);
    Press(MenuAction::Submit);
    EXPECT_EQ(Focused(), "(none)");
    EXPECT_FALSE(Shown("UI/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelKeys, EscapePausesAndTheKeysResumeFromThePausePanel) {
    Press(MenuAction::Back);
    ASSERT_TRUE(Shown("UI/PausePanel"));
    Press(MenuAction::Down);
    EXPECT_EQ(Focused().rfind("UI/PausePanel/", 0), 0u) << Focused();
    ExpectAllReachable();
    Activate("UI/PausePanel/Box/Resume");
    input.Run(6);
    EXPECT_FALSE(Shown("UI/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelKeys, TheLossPanelsButtonsAreReachedAndPressedByKeys) {
    // Less than one 0.05 s frame, so the countdown ends in the first of the four frames.
    TImeManager::instance->RemainingTimer = 0.01f;  // the countdown runs out
    input.Run(4);
    ASSERT_TRUE(Shown("UI/Lose"));
    Press(MenuAction::Down);
    EXPECT_EQ(Focused().rfind("UI/Lose/", 0), 0u) << Focused();
    ExpectAllReachable();
    Activate("UI/Lose/Retry");
    EXPECT_TRUE(game.RunUntil([&] { return !Shown("UI/Lose"); }, 60, kFrame)) << "Retry reloads the level";
}

}  // namespace
}  // namespace luvora
