// The endless panel's generated mazes as a player meets them: today's maze, a typed code, a typo.
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/levels/GeneratedMazeScene.h"
#include "game/levels/MazeCode.h"
#include "game/menus/GeneratedMazePanel.h"
#include "game/play/LevelCompleteManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Walks from the main menu through the endless panel into a generated maze, by the daily button or
// by a typed code. The setup opens the play panel with its own button, so a test begins with the
// panel on screen. A test then raises a click, runs frames until the maze scene is active, and
// looks for the maze's code in the title.
class GeneratedMazePanelScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
        game.RunFrames(3, 0.1);
        Find("UI/Play")->GetComponent<Button>()->onClick.Raise();
        game.RunFrames(3, 0.1);
    }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    // The type is written with its namespace because this method's name hides it inside the class.
    std::string Text(const std::string& path) { return Find(path)->GetComponent<luvora::Text>()->text; }
    bool LoadsTheMaze() {
        return game.RunUntil([&] { return game.activeScene().name == GeneratedMazePanel::kSceneName; }, 100,
                             0.1);
    }
    HeadlessGame game;
    const std::string base = "UI/PlayPanel/Endless/";
};

TEST_F(GeneratedMazePanelScene, TheDailyButtonPlaysTodaysMaze) {
    // Worked out once before the click, so the label, the stored choice and the title are all held
    // against the same code.
    const std::string today = MazeCodeOf(TodaysMazeSeed());
    EXPECT_EQ(Text(base + "DailyMazeCode"), "Today's maze: " + today);
    Find(base + "DailyMaze")->GetComponent<Button>()->onClick.Raise();
    ASSERT_TRUE(LoadsTheMaze());
    EXPECT_EQ(ChosenGeneratedMaze(game.engine().assets()), today);
    EXPECT_NE(Text("UI/Title").find(today), std::string::npos);
    ASSERT_NE(LevelCompleteManager::Instance.Get(), nullptr);
    EXPECT_TRUE(LevelCompleteManager::Instance->IsEndlessLevel);
}

TEST_F(GeneratedMazePanelScene, ATypedCodePlaysItsMazeAndATypoIsRefusedInThePanel) {
    auto* field = Find(base + "MazeCodeField")->GetComponent<InputField>();
    auto* play = Find(base + "PlayMazeCode")->GetComponent<Button>();
    std::string typo = MazeCodeOf(5150);
    // Changes the last character only: an ending A becomes B, anything else becomes A. The code
    // keeps its length and is sure to differ from the real one.
    typo.back() = typo.back() == 'A' ? 'B' : 'A';
    field->SetText(typo);
    play->onClick.Raise();
    game.RunFrames(5, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 0) << "nothing loads for a bad code";
    EXPECT_NE(Text(base + "MazeCodeMessage").find("typo"), std::string::npos);
    EXPECT_TRUE(Text(base + "DailyMazeCode").empty()) << "the refusal takes the line";

    // Spaces around a code, as pasting may leave them, must not make it a bad one.
    field->SetText(" " + MazeCodeOf(5150) + " ");
    play->onClick.Raise();
    // Checked before any frame runs, so the click itself has to clear the old refusal.
    EXPECT_TRUE(Text(base + "MazeCodeMessage").empty());
    ASSERT_TRUE(LoadsTheMaze());
    EXPECT_NE(Text("UI/Title").find(MazeCodeOf(5150)), std::string::npos);
}

}  // namespace
}  // namespace luvora
