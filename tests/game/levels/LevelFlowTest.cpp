// The shipped levels' buttons as a player uses them: pause and resume, retry, next level,
// back to the menu, and the last level of a set leading to the set's end screen.
#include "engine/Time.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menus/LevelNavigation.h"
#include "game/menus/LevelSetEndScreen.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/SaveManager.h"
#include "platform/SdlInput.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Drives the shipped level scenes without a window: the fixture loads the real build list, opens a
// scene by build index and raises a button's click event by object path. The tests act, let frames
// run, then read the time scale, a panel's visibility or the active build index. Scenes go by
// build index, not level number: the menu is 0, endless mode 1, and level 1 is index 2. googletest
// builds a new fixture, and so a new game, for each test, but cases looped inside one test share
// it.
class LevelFlow : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs without its
    // build list.
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }

    // Loads the scene, then runs two frames before the caller touches its objects.
    void Open(int buildIndex) {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(buildIndex).Problem(), std::nullopt);
        game.RunFrames(2, 0.1);
    }
    // Raises the click event directly, with no pointer involved and no look at whether the button
    // is visible. That lets a test press a button on a result panel without first winning or
    // losing the level.
    void Click(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->onClick.Raise();
    }
    // A path that finds nothing counts as not shown, the same as an object that is inactive.
    bool Shown(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        return object && object->activeInHierarchy();
    }
    /// Runs frames until the active scene is another one; its build index, or -1.
    int SceneAfterLoad(int from) {
        // Waits for a bounded number of frames. If the scene has not changed by then, the index
        // handed back is still the old one, which differs from what the callers expect, so their
        // comparison fails.
        game.RunUntil([&] { return game.activeScene().buildIndex != from; }, 100, 0.1);
        return game.activeScene().buildIndex;
    }

    HeadlessGame game;
};

// Pausing is seen as a time scale of 0. The panel's closing animation has to run on real time,
// because scaled time stands still while the game is paused.
TEST_F(LevelFlow, PauseStopsTheGameAndResumeRestartsIt) {
    Open(2);
    Click("UI/PauseButton");
    game.RunFrames(3, 0.1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("UI/PausePanel"));
    Click("UI/PausePanel/Box/Resume");
    game.RunFrames(4, 0.1);  // the panel shrinks away on real time
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("UI/PausePanel"));
}

TEST_F(LevelFlow, TheBackKeyPausesResumesAndLeavesAResult) {
    testing::ScriptedInput input(game, InputScript{}, 0.1);
    Open(2);
    // One full key press: held for one frame, then released so that the next call counts as a new
    // press. The three frames after it leave time for the panel to open or close.
    auto pressBack = [&] {
        input.state().SetMenuAction(MenuAction::Back, true);
        input.Run(1);
        input.state().SetMenuAction(MenuAction::Back, false);
        input.Run(3);
    };
    pressBack();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("UI/PausePanel"));
    pressBack();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("UI/PausePanel"));
    // With a result panel up, the same key no longer pauses but leads to the menu, build index 0.
    game.activeScene().Find("UI/Lose")->SetActive(true);  // as when the time has run out
    pressBack();
    EXPECT_EQ(SceneAfterLoad(2), 0);
}

TEST_F(LevelFlow, LosingTheWindowsFocusPausesUntilThePlayerResumes) {
    struct Case {
        const char* name;
        Uint8 windowEvent;
    };
    for (const Case& c :
         {Case{"focus lost", SDL_WINDOWEVENT_FOCUS_LOST}, Case{"minimised", SDL_WINDOWEVENT_MINIMIZED}}) {
        SCOPED_TRACE(c.name);
        testing::ScriptedInput input(game, InputScript{}, 0.1);
        // The SDL adapter writes into the same input state that the scripted input feeds to the
        // game, so a window event takes the real route from SDL to the pause panel.
        platform::SdlInput sdl(input.state());
        Open(2);
        // The type selects which member of the SDL event union is read, so both the type and the
        // window event have to be set.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.windowEvent;
        sdl.Handle(event);
        input.Run(3);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Shown("UI/PausePanel"));
        // Fifty more frames without input must not resume the game by themselves.
        input.Run(50);  // it waits for the player, however long
        EXPECT_TRUE(Shown("UI/PausePanel"));
        Click("UI/PausePanel/Box/Resume");
        input.Run(4);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Shown("UI/PausePanel"));
    }
}

// A focus loss while a result is showing must neither open the pause panel over it nor stop time.
TEST_F(LevelFlow, FocusLossLeavesAResultPanelAlone) {
    testing::ScriptedInput input(game, InputScript{}, 0.1);
    Open(2);
    game.activeScene().Find("UI/Lose")->SetActive(true);
    input.state().NoteFocusLost();
    input.Run(2);
    EXPECT_FALSE(Shown("UI/PausePanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LevelFlow, ResultPanelsLeadToTheNextLevelTheSameLevelAndTheMenu) {
    struct Case {
        int level;
        const char* button;
        int expected;
    };
    // Both level and expected are build indexes. Next adds one, so 2 leads to 3; Retry keeps the
    // index; Menu gives 0 from a level and from endless mode alike.
    const std::vector<Case> cases = {
        {2, "UI/NormalWin/Next", 3},      {5, "UI/ExclusiveWin/Next", 6}, {4, "UI/NormalWin/Retry", 4},
        {4, "UI/Lose/Retry", 4},          {7, "UI/ExclusiveWin/Menu", 0}, {7, "UI/Lose/Menu", 0},
        {3, "UI/PausePanel/Box/Menu", 0}, {1, "UI/NormalWin/Menu", 0},  // endless mode has no next level
        {1, "UI/Lose/Retry", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.level);
        Click(c.button);
        if (c.expected == c.level) {
            // A reload shows the same index: wait for the fresh scene's objects instead.
            GameObject* before = game.activeScene().Find("Goal");
            // The old pointer is only compared, never followed, since the reload may already have
            // destroyed its object.
            game.RunUntil([&] { return game.activeScene().Find("Goal") != before; }, 100, 0.1);
            EXPECT_NE(game.activeScene().Find("Goal"), before);
            EXPECT_EQ(game.activeScene().buildIndex, c.level);
        } else {
            EXPECT_EQ(SceneAfterLoad(c.level), c.expected);
        }
    }
}

// Next after the last level of a set shows the set's totals; its own Next goes on to the next
// set, and after the last set home.
TEST_F(LevelFlow, TheLastLevelOfASetLeadsToItsEndScreen) {
    Open(0);
    SaveManager* profile = SaveManager::instance.Get();
    ASSERT_NE(profile, nullptr);
    // currentLevel is the build index of the first level not yet won, so 12 marks indexes 2 to 11
    // as done and gives "10 of 10".
    profile->currentLevel = 12;  // Meadow (levels 1-10, build indexes 2-11) all won
    // These are build indexes too: three fast wins inside the set give "3 of 10".
    for (int fast : {2, 4, 11}) profile->ExclusiveWinLevels.Add(fast);
    profile->Save();
    PlayerRecords& records = PlayerRecords::Current();
    // The times are 12 to 21 seconds, ten of them, adding up to 165 seconds, which the screen
    // shows as 2:45.0.
    for (int level = 2; level <= 11; ++level) records.OfferLevel(level, 10.0f + level, RunMode::Normal);
    // If this time counted, index 5 would drop from 15 seconds to 1 and the total would read
    // 2:31.0.
    records.OfferLevel(5, 1.0f, RunMode::Assist);  // assisted runs keep a best of their own
    struct Case {
        int level;
        const char* heading;
        const char* levels;
        const char* stars;
        const char* next;
        const char* best;
        int after;
    };
    // Only the first set has wins and times in the profile, so the other two show zero counts and
    // a dash for the time.
    for (const Case& c : {Case{11, "Meadow complete", "10 of 10", "3 of 10", "Next set", "2:45.0", 12},
                          Case{21, "Harbour complete", "0 of 10", "0 of 10", "Next set", "-", 22},
                          Case{51, "Twilight complete", "0 of 10", "0 of 10", "Menu", "-", 0}}) {
        SCOPED_TRACE(c.heading);
        Open(c.level);
        EXPECT_FALSE(Shown("UI/SetComplete"));
        Click("UI/NormalWin/Next");
        game.RunFrames(3, 0.1);
        ASSERT_TRUE(Shown("UI/SetComplete"));
        // Next on the result panel only opens the totals; the scene changes when the end screen's
        // own Next is clicked.
        EXPECT_EQ(game.activeScene().buildIndex, c.level);  // no load yet
        auto text = [&](const char* name) {
            return game.activeScene()
                .Find(std::string("UI/SetComplete/Box/") + name)
                ->GetComponent<Text>()
                ->text;
        };
        EXPECT_EQ(text("Heading"), c.heading);
        EXPECT_EQ(text("Levels"), c.levels);
        EXPECT_EQ(text("Stars"), c.stars);
        EXPECT_EQ(text("Next/Label"), c.next);
        EXPECT_EQ(text("BestTime"), c.best);
        Click("UI/SetComplete/Box/Next");
        EXPECT_EQ(SceneAfterLoad(c.level), c.after);
    }
}

TEST_F(LevelFlow, ASetsCoinsAreWhatOneWinOfEachWonLevelPays) {
    Open(0);
    SaveManager::instance->currentLevel = 12;
    // The list holds build indexes, so 3 stands for level 2.
    SaveManager::instance->ExclusiveWinLevels.Add(3);  // level 2 won fast
    SaveManager::instance->Save();
    Open(11);
    auto* end = game.activeScene().Find("Navigation")->GetComponent<LevelSetEndScreen>();
    ASSERT_NE(end, nullptr);
    const std::optional<LevelSetTotals> totals = end->TotalsAt(11);
    ASSERT_TRUE(totals);
    int expected = 0;
    for (int level = 1; level <= 10; ++level) {
        char name[64];
        // Level files are numbered by level, not by build index, so the loop runs from 1 to 10.
        std::snprintf(name, sizeof name, "/content/levels/Level_%02d.json", level);
        std::ifstream file(HeadlessGame::SourceDir() + name);
        const nlohmann::json coins =
            nlohmann::json::parse(file)["level"].value("coins", nlohmann::json::array({10, 30}));
        // The first entry of coins pays for a normal win and the second for a fast one. If all ten
        // files used the fallback of 10 and 30, the sum would be 9 * 10 + 30 = 120.
        expected += coins[level == 2 ? 1 : 0].get<int>();
    }
    EXPECT_EQ(totals->coins, expected);
    // Keeps the comparison above from passing with zero on both sides.
    EXPECT_GT(totals->coins, 0);
    EXPECT_EQ(end->TotalsAt(52), std::nullopt);  // outside every set: the Sandbox
    EXPECT_TRUE(end->EndsSet(11));
    EXPECT_TRUE(end->EndsSet(51));
    // Covers the menu, endless mode, the first level, the neighbours on both sides of index 11,
    // and the Sandbox.
    for (int notLast : {0, 1, 2, 10, 12, 40, 52}) EXPECT_FALSE(end->EndsSet(notLast)) << notLast;
}

TEST_F(LevelFlow, EndlessResultsOfferNoNextLevel) {
    Open(1);
    for (const char* panel : {"UI/NormalWin", "UI/ExclusiveWin"}) {
        EXPECT_EQ(game.activeScene().Find(std::string(panel) + "/Next"), nullptr) << panel;
        // Finding Retry shows that the panel itself is there, so the missing Next is not just a
        // wrong path.
        EXPECT_NE(game.activeScene().Find(std::string(panel) + "/Retry"), nullptr) << panel;
    }
}

TEST_F(LevelFlow, OnlyScenesInTheLevelFolderCountAsLevels) {
    Open(2);
    LevelNavigation* navigation = game.activeScene().Find("Navigation")->GetComponent<LevelNavigation>();
    EXPECT_FALSE(navigation->IsLevel(0));
    EXPECT_FALSE(navigation->IsLevel(1));
    EXPECT_TRUE(navigation->IsLevel(2));
    EXPECT_TRUE(navigation->IsLevel(51));
    EXPECT_FALSE(navigation->IsLevel(52));  // the Sandbox after the levels
    // An index that cannot belong to a scene gets a plain false.
    EXPECT_FALSE(navigation->IsLevel(-1));
    EXPECT_FALSE(navigation->IsLevel(99));
}

}  // namespace
}  // namespace luvora
