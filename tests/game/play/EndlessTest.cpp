// Endless mode: the panel's choices in the profile and the save file, and the endless level
// that the choice sets up (shape, balls, countdown, what the outcome needs).
#include "engine/SceneDocument.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/EndlessModeUiManager.h"
#include "game/play/Endless_LevelGenerate.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveFileCodec.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;

/// The profile in the game's save file; none while nothing has been saved.
std::optional<PlayerData> SavedProfile(const HeadlessGame& game) {
    std::ifstream file(game.dataPath() + "/PlayerInfo.dat", std::ios::binary);
    // Callers rely on this to tell that nothing was saved from a save with default values.
    if (!file) return std::nullopt;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    PlayerData data;
    // A fatal assertion cannot be used in a function that returns a value, so an unreadable file
    // marks the test as failed and the data is returned all the same.
    EXPECT_TRUE(SaveFileCodec::Read(bytes, data).IsOk());
    return data;
}

// ---------------------------------------------------------------------------------------------
// The panel

/// The endless-mode panel with its profile store, both labels, the four step buttons and three
/// shape buttons.
class EndlessPanel : public ::testing::Test {
protected:
    // The first frame writes the profile's values into the labels, so a test that wants another
    // label text has to set it after this call. The limits are the most balls and the most minutes
    // that the step buttons may reach.
    void Open(std::int32_t maxBall = 3, std::int32_t maxTime = 10) {
        game.LoadScene([&](Scene& scene) {
            store = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            panel = scene.CreateObject("EndlessPanel")->AddComponent<EndlessModeUiManager>();
            auto button = [&](const char* name) { return scene.CreateObject(name)->AddComponent<Button>(); };
            panel->BallSelectedText = scene.CreateObject("Balls")->AddComponent<Text>();
            panel->BallSelectedIncreaseButton = button("MoreBalls");
            panel->BallSelectedDecreaseButton = button("FewerBalls");
            panel->MaxBall = maxBall;
            panel->TimeSelectedText = scene.CreateObject("Minutes")->AddComponent<Text>();
            panel->TimeSelectedIncreaseButton = button("MoreTime");
            panel->TimeSelectedDecreaseButton = button("LessTime");
            panel->MaxTime = maxTime;
            // The position in Shapes is the index a press saves, so the order of these names
            // matters.
            for (const char* name : {"Shape0", "Shape1", "Shape2"}) panel->Shapes.push_back(button(name));
        });
        game.RunFrames(1);  // first frame: the labels show the profile
    }
    Text& balls() { return *panel->BallSelectedText; }
    Text& minutes() { return *panel->TimeSelectedText; }

    HeadlessGame game;
    SaveManager* store = nullptr;
    EndlessModeUiManager* panel = nullptr;
};

TEST_F(EndlessPanel, NewProfileShowsOneBallAndFiveMinutes) {
    Open();
    EXPECT_EQ(balls().text, "1");
    EXPECT_EQ(minutes().text, "5");  // the profile's 5.0
}

enum class Press { MoreBalls, FewerBalls, MoreTime, LessTime };

// One press on one step button, with the label it starts from and what must follow in the profile,
// the save file and the label.
struct StepCase {
    const char* name;
    Press press;
    const char* label;           ///< the label before the press
    std::int32_t max;            ///< MaxBall or MaxTime, whichever the press steps
    std::optional<int> profile;  ///< the value written and saved; none: refused
    const char* labelAfter;      ///< the label once the bump has ended
    // Makes the test framework print the case name in failure messages instead of the raw bytes of
    // the struct.
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class EndlessPanelStep : public EndlessPanel, public ::testing::WithParamInterface<StepCase> {};

// The label is the working value: the profile gets the step at once, the label 0.1 s later.
// A refused press saves nothing and leaves the label alone.
TEST_P(EndlessPanelStep, SavesAtOnceAndMovesTheLabelAfterTheBump) {
    const StepCase& c = GetParam();
    const bool stepsBalls = c.press == Press::MoreBalls || c.press == Press::FewerBalls;
    // Only the limit of the stepped value comes from the case; the other is set to 10 and plays no
    // part.
    Open(stepsBalls ? c.max : 10, stepsBalls ? 10 : c.max);
    Text& label = stepsBalls ? balls() : minutes();
    // The profile still holds 1 ball and 5 minutes, so label and profile usually disagree from
    // here on. With label 2 a press on more balls must save 3; a step taken from the profile would
    // save 2.
    label.text = c.label;
    Button* button = c.press == Press::MoreBalls    ? panel->BallSelectedIncreaseButton.Get()
                     : c.press == Press::FewerBalls ? panel->BallSelectedDecreaseButton.Get()
                     : c.press == Press::MoreTime   ? panel->TimeSelectedIncreaseButton.Get()
                                                    : panel->TimeSelectedDecreaseButton.Get();
    // Minutes are stored as a float; the cast lets balls and minutes share the same integer
    // comparisons.
    auto inProfile = [&] {
        return stepsBalls ? store->EndlessLevel_BallsSelectedNumber
                          : static_cast<int>(store->EndlessLevel_TimeSelected);
    };
    // Taken before the press, because a refused press must leave exactly this value behind.
    const int before = inProfile();

    button->OnPointerClick();
    EXPECT_EQ(inProfile(), c.profile.value_or(before));
    // Read before any frame runs, so a save put off until the bump ends would be missed and fail
    // the test. Nothing was saved earlier in this test, so a file can only come from the press.
    const std::optional<PlayerData> saved = SavedProfile(game);
    if (c.profile) {
        // Fatal, because the next check dereferences the optional.
        ASSERT_TRUE(saved);
        EXPECT_EQ(stepsBalls ? saved->EndlessLevel_BallsSelectedNumber
                             : static_cast<int>(saved->EndlessLevel_TimeSelected),
                  *c.profile);
    } else {
        EXPECT_FALSE(saved) << "a refused press saved the profile";
    }

    game.RunFrames(4);  // 0.08 s: still bumping
    EXPECT_EQ(label.text, c.label);
    // Growth is demanded only after an accepted press; the check that the scale is back at 1 below
    // applies to both outcomes.
    if (c.profile) {
        EXPECT_GT(label.transform().localScale().x, 1.0f);
    }
    // Two more frames of 0.02 s carry the time past the 0.1 s bump, so the label must now show the
    // new value at its normal size.
    game.RunFrames(2);  // 0.12 s
    EXPECT_EQ(label.text, c.labelAfter);
    EXPECT_FLOAT_EQ(label.transform().localScale().x, 1.0f);
}

// The rows cover both limits, ordinary steps and label texts that are hard to read as a number. A
// most of 0 refuses the press, since 1 is not below 0. " +7 " is read as 7 and saves 8, while
// 99999999999 does not fit a 32-bit integer and is refused like "two" or an empty label.
// FewerBallsFromTwo writes 1 into a profile that already holds 1, so there only the save file
// proves that the press was accepted.
INSTANTIATE_TEST_SUITE_P(
    EndlessSteps, EndlessPanelStep,
    ::testing::Values(StepCase{"MoreBallsAtTheMost", Press::MoreBalls, "3", 3, std::nullopt, "3"},
                      StepCase{"MoreBallsBelowTheMost", Press::MoreBalls, "2", 3, 3, "3"},
                      StepCase{"MoreBallsWithoutAMost", Press::MoreBalls, "1", 0, std::nullopt, "1"},
                      StepCase{"FewerBallsAtOne", Press::FewerBalls, "1", 3, std::nullopt, "1"},
                      StepCase{"FewerBallsFromTwo", Press::FewerBalls, "2", 3, 1, "1"},
                      StepCase{"MoreTimeAtTheMost", Press::MoreTime, "10", 10, std::nullopt, "10"},
                      StepCase{"MoreTime", Press::MoreTime, "5", 10, 6, "6"},
                      StepCase{"LessTimeAtOne", Press::LessTime, "1", 10, std::nullopt, "1"},
                      StepCase{"LessTimeFromFive", Press::LessTime, "5", 10, 4, "4"},
                      StepCase{"LabelWithSpacesAndSign", Press::MoreTime, " +7 ", 10, 8, "8"},
                      StepCase{"LabelNotANumber", Press::MoreBalls, "two", 3, std::nullopt, "two"},
                      StepCase{"LabelEmpty", Press::LessTime, "", 10, std::nullopt, ""},
                      StepCase{"LabelBeyondInt", Press::FewerBalls, "99999999999", 3, std::nullopt,
                               "99999999999"}),
    [](const ::testing::TestParamInfo<StepCase>& step) { return std::string(step.param.name); });

// The second press reads the label the first one has not moved yet.
TEST_F(EndlessPanel, TwoPressesWithinTheBumpSaveOnceMoreButMoveTheLabelTwice) {
    Open();
    panel->TimeSelectedIncreaseButton->OnPointerClick();
    // Frames of 0.01 s stop the clock halfway through the 0.1 s bump, with the label still at 5.
    game.RunFrames(5, 0.01);  // 0.05 s
    EXPECT_EQ(minutes().text, "5");
    panel->TimeSelectedIncreaseButton->OnPointerClick();
    // Both presses computed 5 + 1, so the profile is at 6 and not 7.
    EXPECT_FLOAT_EQ(store->EndlessLevel_TimeSelected, 6.0f);
    // Another 0.15 s brings the total to 0.20 s, enough for both bumps to end.
    game.RunFrames(15, 0.01);
    EXPECT_FLOAT_EQ(store->EndlessLevel_TimeSelected, 6.0f);
    const std::optional<PlayerData> saved = SavedProfile(game);
    ASSERT_TRUE(saved);
    EXPECT_FLOAT_EQ(saved->EndlessLevel_TimeSelected, 6.0f);
    // The end of a bump steps the label from what it shows at that moment: 5 to 6, then 6 to 7.
    // The label therefore runs one ahead of the saved 6, and the next press would start from 7.
    EXPECT_EQ(minutes().text, "7");
}

TEST_F(EndlessPanel, ShapeButtonSavesItsIndexAndLeavesThePanelAlone) {
    Open();
    // Reads the file afresh on each call. With no file it yields a default record, so a missing
    // save shows as a wrong index instead of an access to an empty optional.
    auto savedShape = [&] {
        return SavedProfile(game).value_or(PlayerData{}).EndlessLevel_ShapeSelectedIndex;
    };
    panel->Shapes[2]->OnPointerClick();
    EXPECT_EQ(store->EndlessLevel_ShapeSelectedIndex, 2);
    EXPECT_EQ(savedShape(), 2);
    // A second choice must replace the first in the file.
    panel->Shapes[1]->OnPointerClick();
    EXPECT_EQ(savedShape(), 1);
    // 0.2 s is longer than a bump, so a label step started by mistake would have shown by now.
    game.RunFrames(10);
    EXPECT_EQ(balls().text, "1");
    EXPECT_EQ(minutes().text, "5");
}

// ---------------------------------------------------------------------------------------------
// The endless level

/// An endless scene: three shapes with their balls (all inactive), the countdown and the
/// outcome in endless mode, and the generator, optionally after the outcome.
struct EndlessScene {
    // One entry per shape, giving its number of balls; the length of the list is the number of
    // shapes, and an empty list makes a scene without any.
    std::vector<int> ballsPerShape{5, 5, 5};
    bool outcomeFirst = false;
};

class EndlessLevel : public ::testing::Test {
protected:
    /// Saves the player's choice from a menu scene, as the panel does.
    void Choose(std::int32_t shape, std::int32_t balls, float minutes) {
        game.LoadScene([&](Scene& scene) { scene.CreateObject("SaveManager")->AddComponent<SaveManager>(); },
                       "Menu");
        // The instance comes from the store created in the scene loaded just above, so the load
        // has to come first.
        SaveManager& profile = *SaveManager::instance;
        profile.EndlessLevel_ShapeSelectedIndex = shape;
        profile.EndlessLevel_BallsSelectedNumber = balls;
        profile.EndlessLevel_TimeSelected = minutes;
        // Without this the choice would exist in memory only, and the level goes by the file.
        profile.Save();
    }

    // Loads the endless scene and runs one frame, in which the generator, the countdown and the
    // outcome all start. That frame also takes its 0.02 s off the countdown.
    void Start(EndlessScene setup = {}) {
        game.LoadScene(
            [&](Scene& scene) {
                // The endless scene carries its own store, which gives way to the menu's.
                scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
                bar = scene.CreateObject("TimeBar")->AddComponent<Slider>();
                timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
                timer->IsEndlessLevel = true;
                timer->TimeSlider = bar;
                auto addOutcome = [&] {
                    outcome = scene.CreateObject("Goal")->AddComponent<LevelCompleteManager>();
                    outcome->IsEndlessLevel = true;
                    // A placeholder the level has to replace; the tests that choose more than one
                    // ball would fail if it stayed.
                    outcome->TotalBall = 1;
                };
                // The outcome is created before or after the generator to vary which of them
                // starts first; the number of balls it waits for must come out the same.
                if (setup.outcomeFirst) addOutcome();
                generator = scene.CreateObject("LevelGenerate")->AddComponent<Endless_LevelGenerate>();
                for (std::size_t s = 0; s < setup.ballsPerShape.size(); ++s) {
                    Maze_Ball shape;
                    shape.Title = "Shape" + std::to_string(s);
                    GameObject* maze = scene.CreateObject("Maze" + std::to_string(s));
                    // The mazes and balls all begin switched off, so whatever is active after the
                    // first frame was switched on by the level.
                    maze->SetActive(false);
                    shape.Maze = maze;
                    GameObject* parent = scene.CreateObject("Balls" + std::to_string(s));
                    for (int b = 0; b < setup.ballsPerShape[s]; ++b) {
                        GameObject* ball = scene.CreateObject("Ball" + std::to_string(b), parent);
                        ball->SetActive(false);
                        shape.Ball.push_back(ball);
                    }
                    // The shape is given away here and must not be used afterwards; the loop makes
                    // a new one for the next round.
                    generator->TypesOfMazeBall.push_back(std::move(shape));
                }
                if (!setup.outcomeFirst) addOutcome();
            },
            "Endless");
        game.RunFrames(1);
    }

    /// Which mazes and balls are switched on, shape by shape: "M" for the maze, then one
    /// "o" per active and "." per inactive ball ("M ooo.." or "- .....").
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const Maze_Ball& shape : generator->TypesOfMazeBall) {
            std::string row = shape.Maze->activeSelf() ? "M " : "- ";
            // Reads the ball's own switch, not whether its parents are active too.
            for (const Ref<GameObject>& ball : shape.Ball) row += ball->activeSelf() ? 'o' : '.';
            shown.push_back(row);
        }
        return shown;
    }

    HeadlessGame game;
    Slider* bar = nullptr;
    TImeManager* timer = nullptr;
    LevelCompleteManager* outcome = nullptr;
    Endless_LevelGenerate* generator = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(EndlessLevel, NewProfileShowsShapeZeroWithItsFirstBall) {
    Start();
    EXPECT_EQ(Shown(), (Rows{"M o....", "- .....", "- ....."}));
    // Five minutes at 60 seconds make 300, and the time for the exclusive win checked below is
    // half of that.
    EXPECT_FLOAT_EQ(bar->maxValue(), 300.0f);
    EXPECT_EQ(outcome->TotalBall, 1);
    EXPECT_FLOAT_EQ(outcome->ExclusiveWinTImeInSec, 150.0f);
    // A choice that fits the scene must pass without a warning from the generator.
    EXPECT_FALSE(game.log().Contains("Endless_LevelGenerate"));
}

// The choice made on the panel in the menu, saved, then the endless scene.
TEST_F(EndlessLevel, ShapeTwoThreeBallsFourMinutesFromThePanel) {
    // Only the buttons this test presses are wired up; the ones for fewer balls and more time stay
    // unset, and the panel has to cope with that.
    game.LoadScene(
        [&](Scene& scene) {
            scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            auto* panel = scene.CreateObject("EndlessPanel")->AddComponent<EndlessModeUiManager>();
            panel->BallSelectedText = scene.CreateObject("Balls")->AddComponent<Text>();
            panel->BallSelectedIncreaseButton = scene.CreateObject("MoreBalls")->AddComponent<Button>();
            panel->MaxBall = 5;
            panel->TimeSelectedText = scene.CreateObject("Minutes")->AddComponent<Text>();
            panel->TimeSelectedDecreaseButton = scene.CreateObject("LessTime")->AddComponent<Button>();
            panel->MaxTime = 10;
            for (const char* name : {"Shape0", "Shape1", "Shape2"})
                panel->Shapes.push_back(scene.CreateObject(name)->AddComponent<Button>());
        },
        "Menu");
    game.RunFrames(1);
    auto click = [&](const char* name) {
        game.activeScene().Find(name)->GetComponent<Button>()->OnPointerClick();
        // Without the wait the second press on MoreBalls would still read the label 1 and save 2
        // again instead of 3.
        game.RunFrames(6);  // past the bump
    };
    // From a new profile the clicks lead to shape 2, to 1, 2 and then 3 balls, and from 5 down to
    // 4 minutes.
    click("Shape2");
    click("MoreBalls");
    click("MoreBalls");
    click("LessTime");

    Start();
    EXPECT_EQ(Shown(), (Rows{"- .....", "- .....", "M ooo.."}));
    EXPECT_FLOAT_EQ(bar->maxValue(), 240.0f);
    // Four minutes are 240 seconds, less the single 0.02 s frame that Start has run.
    EXPECT_FLOAT_EQ(timer->RemainingTimer, 240.0f - 0.02f);
    EXPECT_EQ(outcome->TotalBall, 3);
    EXPECT_FLOAT_EQ(outcome->ExclusiveWinTImeInSec, 120.0f);
}

// The level reads the choice from the save file, not from what the menu left in memory.
TEST_F(EndlessLevel, FollowsTheSavedChoice) {
    Choose(1, 2, 5.0f);
    SaveManager::instance->EndlessLevel_ShapeSelectedIndex = 0;  // not saved
    SaveManager::instance->EndlessLevel_BallsSelectedNumber = 4;
    Start();
    // Shape 1 with two balls is the saved choice; the values left in memory would have given "M
    // oooo." in the first row.
    EXPECT_EQ(Shown(), (Rows{"- .....", "M oo...", "- ....."}));
}

// A saved choice, the order of start, and what is expected to be shown, used and logged when the
// scene cannot hold that choice.
struct ClampCase {
    const char* name;
    std::int32_t shape, balls;
    bool outcomeFirst;
    Rows shown;
    std::int32_t shapeUsed, ballsUsed;
    const char* warning;
    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
};

class EndlessLevelClamp : public EndlessLevel, public ::testing::WithParamInterface<ClampCase> {};

// A choice the scene cannot hold plays what it can: the profile in memory says what is in play
// (so the outcome waits for balls that exist) while the save file keeps the player's choice.
TEST_P(EndlessLevelClamp, PlaysWhatTheSceneHoldsAndWarns) {
    const ClampCase& c = GetParam();
    Choose(c.shape, c.balls, 4.0f);
    // The three shapes hold different numbers of balls, so a count cut to the wrong shape's limit
    // would be noticed.
    Start({.ballsPerShape = {4, 2, 5}, .outcomeFirst = c.outcomeFirst});
    EXPECT_EQ(Shown(), c.shown);
    // These read the profile in memory, which must hold the values in play after the correction.
    EXPECT_EQ(SaveManager::instance->EndlessLevel_ShapeSelectedIndex, c.shapeUsed);
    EXPECT_EQ(SaveManager::instance->EndlessLevel_BallsSelectedNumber, c.ballsUsed);
    // Holds for both orders of start, so an outcome that starts before the generator must still
    // end up with the corrected count.
    EXPECT_EQ(outcome->TotalBall, c.ballsUsed);
    EXPECT_TRUE(game.log().Contains(c.warning)) << c.warning;
    const std::optional<PlayerData> saved = SavedProfile(game);
    ASSERT_TRUE(saved);
    // Compared with the original choice, so a correction written back to the file would fail here.
    EXPECT_EQ(saved->EndlessLevel_ShapeSelectedIndex, c.shape);
    EXPECT_EQ(saved->EndlessLevel_BallsSelectedNumber, c.balls);
}

// The shape is settled first and the balls are then cut to what that shape has. In BothBeyond, 9
// is outside 0 to 2 and becomes shape 0, whose 4 balls then limit the 7 chosen, which is why the
// warning names shape 0. A shape that is out of range does not change a ball count that fits:
// shape 3 with 2 balls plays shape 0 with 2.
INSTANTIATE_TEST_SUITE_P(
    EndlessChoices, EndlessLevelClamp,
    ::testing::Values(
        ClampCase{"ShapeBeyondTheShapes",
                  3,
                  2,
                  false,
                  {"M oo..", "- ..", "- ....."},
                  0,
                  2,
                  "shape 3 is not one of"},
        ClampCase{
            "NegativeShape", -1, 1, false, {"M o...", "- ..", "- ....."}, 0, 1, "shape -1 is not one of"},
        ClampCase{"MoreBallsThanTheShapeHas",
                  1,
                  5,
                  false,
                  {"- ....", "M oo", "- ....."},
                  1,
                  2,
                  "5 balls chosen but shape 1 has 2"},
        ClampCase{"MoreBallsWithTheOutcomeStartedFirst",
                  1,
                  5,
                  true,
                  {"- ....", "M oo", "- ....."},
                  1,
                  2,
                  "5 balls chosen but shape 1 has 2"},
        ClampCase{"BothBeyond",
                  9,
                  7,
                  true,
                  {"M oooo", "- ..", "- ....."},
                  0,
                  4,
                  "7 balls chosen but shape 0 has 4"}),
    [](const ::testing::TestParamInfo<ClampCase>& choice) { return std::string(choice.param.name); });

TEST_F(EndlessLevel, SceneWithoutShapesWarnsAndSwitchesNothingOn) {
    Choose(0, 1, 5.0f);
    // The explicit empty list replaces the default of three shapes with five balls.
    Start({.ballsPerShape = {}});
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(game.log().Contains("Endless_LevelGenerate: no shapes"));
}

// ---------------------------------------------------------------------------------------------
// Shapes in scene documents

/// Builds a document with two inactive objects and a generator whose one shape is `shape`.
std::optional<std::string> BuildGenerator(HeadlessGame& game, const nlohmann::json& shape) {
    // The JSON library turns a braced list into an object when its elements are all pairs that
    // begin with a string, and into an array otherwise. The number of braces therefore matters:
    // {shape} is an array holding one record.
    const nlohmann::json document = {
        {"objects",
         {{{"name", "Maze"}, {"active", false}},
          {{"name", "Balls"}, {"children", {{{"name", "Ball1"}, {"active", false}}}}},
          {{"name", "LevelGenerate"},
           {"components", {{{"type", "Endless_LevelGenerate"}, {"TypesOfMazeBall", {shape}}}}}}}}};
    std::optional<std::string> error;
    game.LoadScene([&](Scene& scene) {
        // The problem is carried out of the callback so that the caller can check it; it is empty
        // when the document was built.
        error = BuildSceneFromJson(document, "endless.json", scene, game.engine().assets()).Problem();
    });
    return error;
}

TEST(EndlessDocument, ShapeRecordResolvesItsMazeAndBalls) {
    HeadlessGame game;
    // The ball is named by its path from parent to child, the maze by the name of a root object.
    const auto error =
        BuildGenerator(game, {{"Title", "Rings"}, {"Maze", "Maze"}, {"Ball", {"Balls/Ball1"}}});
    // Stops here on a problem, since the lookups below need the generator to exist.
    ASSERT_FALSE(error) << *error;
    const auto* generator = game.activeScene().Find("LevelGenerate")->GetComponent<Endless_LevelGenerate>();
    ASSERT_EQ(generator->TypesOfMazeBall.size(), 1u);
    const Maze_Ball& shape = generator->TypesOfMazeBall[0];
    EXPECT_EQ(shape.Title, "Rings");
    // Compares pointers: the record must refer to the very object in the scene, not to another one
    // of the same name.
    EXPECT_EQ(shape.Maze.Get(), game.activeScene().Find("Maze"));
    ASSERT_EQ(shape.Ball.size(), 1u);
    EXPECT_EQ(shape.Ball[0]->name, "Ball1");
}

TEST(EndlessDocument, ShapeRecordWithAMisspelledKeyIsRefusedByName) {
    HeadlessGame game;
    // The key is Balls where the record's member is Ball. A loader that skipped unknown keys would
    // give a shape without balls and say nothing.
    const auto error =
        BuildGenerator(game, {{"Title", "Rings"}, {"Maze", "Maze"}, {"Balls", {"Balls/Ball1"}}});
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Balls: not a member"), std::string::npos) << *error;
    // The message must also name the list that holds the record, so that the mistake can be found
    // in a large document.
    EXPECT_NE(error->find("TypesOfMazeBall"), std::string::npos) << *error;
}

// ---------------------------------------------------------------------------------------------
// The shipped endless mode

/// The shipped menu and endless scene: every shape the panel offers holds the most balls the
/// panel lets the player choose, and plays them: the maze and every ball on, and after a few
/// seconds of rolling every ball still on the board (none was placed inside a wall).
TEST(ShippedEndless, EveryShapeBuildsWithTheMostBallsThePanelOffers) {
    HeadlessGame game;
    // In this list scene 0 is the menu and scene 1 the endless level, the indices used for loading
    // below.
    ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
    game.RunFrames(1);
    const auto* panel = game.activeScene().Find("UI/PlayPanel/Endless");
    ASSERT_NE(panel, nullptr);
    const EndlessModeUiManager* menu = panel->GetComponent<EndlessModeUiManager>();
    ASSERT_NE(menu, nullptr);
    // Copied out because the panel belongs to the menu scene, which is left when the level loads;
    // menu must not be used after that.
    const std::int32_t maxBall = menu->MaxBall;
    const std::size_t shapeButtons = menu->Shapes.size();
    EXPECT_GE(maxBall, 5);
    EXPECT_GE(shapeButtons, 6u);

    for (std::size_t s = 0; s < shapeButtons; ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        // Fetched anew on each round, because the scenes have been loaded again since the last
        // one.
        SaveManager& profile = *SaveManager::instance;
        profile.EndlessLevel_ShapeSelectedIndex = static_cast<std::int32_t>(s);
        profile.EndlessLevel_BallsSelectedNumber = maxBall;
        // Saved before the load, because the level takes its choice from the file.
        profile.Save();
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(1).Problem(), std::nullopt);
        game.RunFrames(150, 0.02);  // three seconds of rolling toward the gravity changer
        const auto* generator =
            game.activeScene().Find("LevelGenerate")->GetComponent<Endless_LevelGenerate>();
        // Panel and level are linked by index alone, so their counts must agree; this also guards
        // the indexing by s and other below.
        ASSERT_EQ(generator->TypesOfMazeBall.size(), shapeButtons);
        const Maze_Ball& shape = generator->TypesOfMazeBall[s];
        EXPECT_TRUE(shape.Maze->activeSelf());
        // Fatal, because the loop below indexes up to maxBall.
        ASSERT_GE(shape.Ball.size(), static_cast<std::size_t>(maxBall));
        for (std::int32_t b = 0; b < maxBall; ++b) {
            const GameObject& ball = *shape.Ball[static_cast<std::size_t>(b)];
            EXPECT_TRUE(ball.activeSelf()) << b;
            const glm::vec3 at = ball.transform().position();
            // Only x and z count here: the ball must be within 2.25 of the centre seen from above,
            // and the next check makes sure that it has not dropped to height 0 or below.
            EXPECT_LT(glm::length(glm::vec2(at.x, at.z)), 2.25f) << b;
            EXPECT_GT(at.y, 0.0f) << b;
        }
        // Only the chosen maze may be on, as a second one would put its walls among the balls.
        for (std::size_t other = 0; other < shapeButtons; ++other) {
            if (other != s) {
                EXPECT_FALSE(generator->TypesOfMazeBall[other].Maze->activeSelf()) << other;
            }
        }
        // The outcome must wait for the full number, which shows that the count was not cut for
        // this shape.
        EXPECT_EQ(game.activeScene().Find("Goal")->GetComponent<LevelCompleteManager>()->TotalBall, maxBall);
        EXPECT_FALSE(game.log().Contains("Endless_LevelGenerate"));
        // Back to the menu, so that the next round starts from the same place as the first.
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
        game.RunFrames(1);
    }
}

}  // namespace
}  // namespace luvora
