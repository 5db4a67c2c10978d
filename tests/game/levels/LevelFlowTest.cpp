// The shipped levels' buttons as a player uses them: pause and resume, retry, next level,
// back to the menu, and the last level's Next leading home.
#include "engine/Time.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "game/menus/LevelNavigation.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

class LevelFlow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(game.engine().scenes().LoadBuildList("content/build.json")); }

    void Open(int buildIndex) {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(buildIndex), std::nullopt);
        game.RunFrames(2, 0.1);
    }
    void Click(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->onClick.Raise();
    }
    bool Shown(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        return object && object->activeInHierarchy();
    }
    /// Runs frames until the active scene is another one; its build index, or -1.
    int SceneAfterLoad(int from) {
        game.RunUntil([&] { return game.activeScene().buildIndex != from; }, 100, 0.1);
        return game.activeScene().buildIndex;
    }

    HeadlessGame game;
};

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
    game.activeScene().Find("UI/Lose")->SetActive(true);  // as when the time has run out
    pressBack();
    EXPECT_EQ(SceneAfterLoad(2), 0);
}

TEST_F(LevelFlow, ResultPanelsLeadToTheNextLevelTheSameLevelAndTheMenu) {
    struct Case {
        int level;
        const char* button;
        int expected;
    };
    const int last = 13;
    const std::vector<Case> cases = {
        {2, "UI/NormalWin/Next", 3},      {5, "UI/ExclusiveWin/Next", 6},
        {last, "UI/NormalWin/Next", 0},  // after the last level, home
        {4, "UI/NormalWin/Retry", 4},     {4, "UI/Lose/Retry", 4},
        {7, "UI/ExclusiveWin/Menu", 0},   {7, "UI/Lose/Menu", 0},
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
            game.RunUntil([&] { return game.activeScene().Find("Goal") != before; }, 100, 0.1);
            EXPECT_NE(game.activeScene().Find("Goal"), before);
            EXPECT_EQ(game.activeScene().buildIndex, c.level);
        } else {
            EXPECT_EQ(SceneAfterLoad(c.level), c.expected);
        }
    }
}

TEST_F(LevelFlow, EndlessResultsOfferNoNextLevel) {
    Open(1);
    for (const char* panel : {"UI/NormalWin", "UI/ExclusiveWin"}) {
        EXPECT_EQ(game.activeScene().Find(std::string(panel) + "/Next"), nullptr) << panel;
        EXPECT_NE(game.activeScene().Find(std::string(panel) + "/Retry"), nullptr) << panel;
    }
}

TEST_F(LevelFlow, OnlyScenesInTheLevelFolderCountAsLevels) {
    Open(2);
    LevelNavigation* navigation = game.activeScene().Find("Navigation")->GetComponent<LevelNavigation>();
    EXPECT_FALSE(navigation->IsLevel(0));
    EXPECT_FALSE(navigation->IsLevel(1));
    EXPECT_TRUE(navigation->IsLevel(2));
    EXPECT_TRUE(navigation->IsLevel(13));
    EXPECT_FALSE(navigation->IsLevel(14));  // the Sandbox after the levels
    EXPECT_FALSE(navigation->IsLevel(-1));
    EXPECT_FALSE(navigation->IsLevel(99));
}

}  // namespace
}  // namespace luvora
