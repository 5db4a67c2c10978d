// Compact level descriptions: the maze's wall arcs, the checks on a description, and every
// shipped level expanding into a playable scene.
#include "engine/CheckedJson.h"
#include "engine/GameObject.h"
#include "engine/SceneDocument.h"
#include "engine/ui/Text.h"
#include "game/core/Rotator.h"
#include "game/core/SoundEffectsManager.h"
#include "game/levels/LevelDescription.h"
#include "game/levels/LevelSets.h"
#include "game/levels/Maze.h"
#include "game/play/BreakingWall.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "physics/RingArcCollider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace luvora {
namespace {

using testing::HeadlessGame;

// One row of the table: gaps go in as centre angle and width in degrees, and the expected walls
// come out in the order listed. The name only labels a failure.
struct ArcCase {
    const char* name;
    std::vector<MazeGap> gaps;
    std::vector<glm::vec2> walls;  // {start, sweep}
};

// A gap opens half its width to either side of its centre: {90, 20} runs from 80 to 100. With
// {270, 20} open from 260 to 280, the walls are 100 to 260 and 280 round through 0 to 80, both
// sweeping 160. For a gap across 0, {350, 40} ends at 10 and {15, 20} begins at 5, so they join
// into one opening from 330 to 25 and leave 305 degrees of wall.
TEST(MazeWallArcs, GapsBecomeTheStretchesBetweenThem) {
    const std::vector<ArcCase> cases = {
        {"no gap: a closed ring", {}, {{0, 360}}},
        {"one gap around 0", {{0, 40}}, {{20, 320}}},
        {"two gaps", {{90, 20}, {270, 20}}, {{100, 160}, {280, 160}}},
        {"overlapping gaps merge", {{90, 40}, {110, 40}}, {{130, 300}}},
        {"a gap across 0 merges with one just after it", {{350, 40}, {15, 20}}, {{25, 305}}},
        {"negative angles wrap", {{-90, 20}}, {{280, 340}}},
        {"gaps covering the ring leave no wall", {{0, 200}, {180, 200}}, {}},
        {"a zero-width gap is no gap", {{45, 0}}, {{0, 360}}},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<glm::vec2> walls = Maze::WallArcs(c.gaps);
        // Must stop the case here on a mismatch, since the loop below indexes both lists by the
        // same count.
        ASSERT_EQ(walls.size(), c.walls.size());
        for (std::size_t i = 0; i < walls.size(); ++i) {
            EXPECT_NEAR(walls[i].x, c.walls[i].x, 1e-3f);
            EXPECT_NEAR(walls[i].y, c.walls[i].y, 1e-3f);
        }
    }
}

// The smallest description the tests start from, valid as it stands. Several cases lean on its
// details: ring 0 stands still with one gap, ring 1 turns, and the single ball starts outside both
// rings at radius 1.4.
nlohmann::json Minimal() {
    return nlohmann::json::parse(R"({"title": "T", "time": 60, "exclusive": 20,
        "rings": [{"radius": 0.45, "gaps": [[0, 70]]}, {"radius": 1.0, "gaps": [[180, 40]], "spin": 10}],
        "balls": [[0, 1.4]]})");
}

// Each case changes one thing in the valid description and expects the exact message, including
// the path to the entry. The text is compared in full, so rewording an error means changing this
// table too.
TEST(LevelDescription, RefusesMistakesNamingTheEntry) {
    struct Case {
        // Merged as a JSON merge patch: objects are merged key by key, but an array replaces the
        // old one whole. A case that gives "rings" therefore drops both of the minimal rings.
        const char* change;  // merged into the minimal description
        const char* error;
    };
    // Entries are counted from 0, so with two rings "no ring 2" is the first index past the end.
    // The ball at 2.2 is refused although the board reaches 2.25, so a ball's centre has to keep
    // some distance from the edge. Values of 1e39 are valid JSON numbers but exceed the largest
    // float, about 3.4e38.
    const std::vector<Case> cases = {
        {R"({"colour": [1, 0, 0]})", "colour: unknown key"},
        {R"({"time": 0})", "time: must be between 1 and 3600"},
        {R"({"title": 3})", "title: expected a string"},
        {R"({"balls": []})", "balls: a level needs at least one ball"},
        {R"({"balls": [[0, 2.2]]})", "balls[0]: off the board (radius 2.25)"},
        {R"({"balls": [[0]]})", "balls[0]: expected [angle, radius]"},
        {R"({"rings": [{"radius": 1.0}, {"radius": 0.8}]})",
         "rings[1].radius: rings go inside out, at least 0.3 apart"},
        {R"({"rings": [{"radius": 1.0, "gaps": [[0, 400]]}]})",
         "rings[0].gaps[0]: the width must be between 0 and 360 degrees"},
        {R"({"rings": [{"radius": 1.0, "spin": 10, "door": 1}]})", "rings[0].door: unknown key"},
        {R"({"timeGates": [{"ring": 2, "gap": 0}]})", "timeGates[0].ring: no ring 2"},
        {R"({"breakableWalls": [{"ring": 0, "gap": 1}]})", "breakableWalls[0].gap: ring 0 has no gap 1"},
        {R"({"buttonGates": [{"ring": 1, "gap": 0, "button": [0, 0.7]}]})",
         "buttonGates[0]: a turning ring's gaps hold nothing"},
        {R"({"zones": [{"radius": 0.3}]})", "zones[0].at: missing"},
        {R"({"coins": [10]})", "coins: expected [normal, exclusive] whole numbers from 0 to 100000"},
        // Numbers a float cannot hold, and lists no level comes near.
        {R"({"time": 1e39})", "time: must be between 1 and 3600"},
        {R"({"balls": [[0, 1e39]]})", "balls[0]: expected [angle, radius]"},
        {R"({"wallColor": [1e39, 0, 0]})", "wallColor: expected [red, green, blue] from 0 to 1"},
        {R"({"rings": [{"radius": 1.0, "gaps": [[1e39, 10]]}]})",
         "rings[0].gaps[0]: expected [centre angle, width]"},
        {R"({"spokes": [{"angle": 0, "from": 0.2, "to": 1e39}]})", "spokes[0].to: must be between 0 and 10"},
        {R"({"rings": [{"radius": 1.0, "bad\nkey": 1}]})", R"(rings[0]."bad\nkey": unknown key)"},
    };
    // Builds a patch whose one key holds the same element count times over.
    const auto repeated = [](const char* key, std::size_t count, const nlohmann::json& element) {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < count; ++i) list.push_back(element);
        return nlohmann::json{{key, list}};
    };
    // Each list is one longer than its limit. The repeated rings also break the spacing rule, yet
    // the expected message is about the count, so the length has to be checked before the
    // elements.
    const std::vector<std::pair<nlohmann::json, std::string>> tooMany = {
        {repeated("spokes", 65, {{"angle", 0}, {"from", 0.2}, {"to", 0.4}}), "spokes: at most 64"},
        {repeated("rings", 17, {{"radius", 1.0}}), "rings: at most 16"},
        {repeated("balls", 13, nlohmann::json::array({0, 1.4})), "balls: at most 12"},
        {repeated("zones", 33, {{"at", {0, 1.4}}}), "zones: at most 32"},
    };
    for (const auto& [change, expected] : tooMany) {
        SCOPED_TRACE(expected);
        nlohmann::json description = Minimal();
        description.merge_patch(change);
        LevelDescription level;
        EXPECT_EQ(ParseLevelDescription(description, level).Problem(), expected);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        nlohmann::json description = Minimal();
        description.merge_patch(nlohmann::json::parse(c.change));
        LevelDescription level;
        const Status error = ParseLevelDescription(description, level);
        // Stops before the reason is read, which only a failed status is sure to have.
        ASSERT_FALSE(error.IsOk());
        EXPECT_EQ(error.Reason(), c.error);
    }
    // The unchanged description has to pass, which shows that the errors above come from the
    // changes and not from the base.
    LevelDescription level;
    EXPECT_EQ(ParseLevelDescription(Minimal(), level).Problem(), std::nullopt);
    EXPECT_EQ(level.rings.size(), 2u);
    EXPECT_EQ(level.balls.size(), 1u);
}

TEST(LevelDescription, AFaultyLevelFileIsRefusedWithItsNameAndTheEntry) {
    HeadlessGame game;
    const std::string path = game.dataPath() + "/Broken.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path)
        << R"({"level": {"title": "Broken", "time": 60, "exclusive": 10, "balls": [[0, 9]]}})";
    const auto error = game.LoadDocument(path);
    ASSERT_TRUE(error.has_value());
    // The entry is searched for inside the message, as the loader may add text around it. The path
    // now starts with "level." because the description sits under that key in the file.
    EXPECT_NE(error->find("level.balls[0]: off the board (radius 2.25)"), std::string::npos) << *error;
}

// Changes the wall settings in one place, the template's maze, then expands and builds a level
// from it and looks for those values on every kind of wall.
TEST(LevelDescription, WallsAreTunedOnceInTheTemplateForRingsSpokesAndGapBoxes) {
    HeadlessGame game;
    nlohmann::json levelTemplate;
    ASSERT_EQ(ReadCheckedJson(HeadlessGame::SourceDir() + "/" + kLevelTemplatePath, levelTemplate).Problem(),
              std::nullopt);
    for (nlohmann::json& object : levelTemplate["objects"]) {
        if (object.value("name", "") != "Maze") continue;
        nlohmann::json& maze = object["components"][0];
        // Guards the index above: if the maze is no longer the object's first component, the edits
        // below would land on some other component.
        ASSERT_EQ(maze["type"], "Maze");
        maze["wallFriction"] = 0.7;
        maze["wallLayer"] = 9;
        maze["wallHeight"] = 0.5;
    }
    nlohmann::json description = Minimal();
    // A turning ring's gaps can't hold anything, so the spin has to go before a breakable wall is
    // put into this ring's gap.
    description["rings"][1].erase("spin");
    // Runs from 0.5 to 0.95, inside the channel between the rings at 0.45 and 1.0.
    description["spokes"] = nlohmann::json::parse(R"([{"angle": 90, "from": 0.5, "to": 0.95}])");
    description["breakableWalls"] = nlohmann::json::parse(R"([{"ring": 1, "gap": 0, "hits": 2}])");
    LevelDescription level;
    ASSERT_EQ(ParseLevelDescription(description, level).Problem(), std::nullopt);
    nlohmann::json document;
    ASSERT_EQ(ExpandLevel(level, levelTemplate, document).Problem(), std::nullopt);
    ASSERT_EQ(game.engine()
                  .scenes()
                  .LoadSceneNow(
                      "Tuned",
                      [&](Scene& scene) {
                          // A fatal check inside a lambda leaves only the lambda, so the test goes
                          // on after a failed build; the checks on the maze below then stop it.
                          ASSERT_EQ(
                              BuildSceneFromJson(document, "tuned", scene, game.engine().assets()).Problem(),
                              std::nullopt);
                      })
                  .Problem(),
              std::nullopt);

    GameObject* maze = game.activeScene().Find("Maze");
    ASSERT_NE(maze, nullptr);
    std::vector<Collider*> walls;
    // One part of each kind. Scene names count from 1, while the description counts from 0: Ring1
    // is rings[0].
    for (const char* name : {"Rim", "Ring1", "Spoke1", "BreakableWall1"}) {
        SCOPED_TRACE(name);
        Transform* part = maze->transform().Find(name);
        ASSERT_NE(part, nullptr);
        std::vector<Collider*> colliders;
        part->gameObject().GetComponentsInChildren(colliders);
        // Without this, a part with no colliders would pass the loop below unchecked.
        ASSERT_FALSE(colliders.empty());
        for (Collider* collider : colliders) {
            EXPECT_FLOAT_EQ(collider->friction, 0.7f);
            EXPECT_EQ(collider->gameObject().layer, 9);
        }
    }
    // The gap's wall is a box and not an arc, so its height is checked separately: the template's
    // wallHeight has to arrive as the box's y size.
    auto* box = maze->transform().Find("BreakableWall1")->gameObject().GetComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(box->size.y, 0.5f);
    EXPECT_EQ(maze->transform()
                  .Find("BreakableWall1")
                  ->gameObject()
                  .GetComponent<BreakingWall>()
                  ->NumberOfHitsToBreak,
              2);
}

// A level starts with the sound sources its balls' hits need, so none is made while it plays.
TEST(LevelDescription, TheSoundPoolIsSizedForTheBalls) {
    nlohmann::json levelTemplate;
    ASSERT_EQ(ReadCheckedJson(HeadlessGame::SourceDir() + "/" + kLevelTemplatePath, levelTemplate).Problem(),
              std::nullopt);
    struct Case {
        std::size_t balls;
        int templatePool;  // -1: the template sets none
        int expected;      // -1: still none (the default is enough)
    };
    // The expected sizes come to four sources a ball: 3 balls give 12 and 12 give 48. Two balls
    // would need only 8, fewer than the manager's default of 10, so nothing is written. A template
    // that asks for 100 keeps it over the 48, and 50 balls would come to 200 but are held at the
    // cap. Fifty is also more than the parser's 12, so that case tests the expansion alone.
    for (const Case c : {Case{2, -1, -1}, Case{3, -1, 12}, Case{12, -1, 48}, Case{12, 100, 100},
                         Case{50, -1, SoundEffectsManager::kMaxSources}}) {
        SCOPED_TRACE(c.balls);
        // A fresh copy for each case, so a pool size set by one case doesn't leak into the next.
        nlohmann::json withPool = levelTemplate;
        nlohmann::json* manager = nullptr;
        for (nlohmann::json& object : withPool["objects"]) {
            if (object.value("name", "") != "Sounds") continue;
            manager = &object["components"][0];
        }
        // Fails clearly if the template no longer has an object named Sounds, before the pointer
        // is used.
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ((*manager)["type"], "SoundEffectsManager");
        if (c.templatePool >= 0) (*manager)["poolSize"] = c.templatePool;
        LevelDescription level;
        ASSERT_EQ(ParseLevelDescription(Minimal(), level).Problem(), std::nullopt);
        level.balls.assign(c.balls, level.balls.front());
        nlohmann::json document;
        ASSERT_EQ(ExpandLevel(level, withPool, document).Problem(), std::nullopt);
        for (const nlohmann::json& object : document["objects"]) {
            if (object.value("name", "") != "Sounds") continue;
            const nlohmann::json& expanded = object["components"][0];
            if (c.expected < 0) {
                // The key has to be absent, not merely small: a written value would replace the
                // manager's default.
                EXPECT_FALSE(expanded.contains("poolSize"));
            } else {
                EXPECT_EQ(expanded.value("poolSize", 0), c.expected);
            }
        }
    }
}

TEST(LevelDescription, TheSetsLookDressesTheBoardAndTheWallsUnlessTheLevelNamesItsOwn) {
    nlohmann::json levelTemplate;
    ASSERT_EQ(ReadCheckedJson(HeadlessGame::SourceDir() + "/" + kLevelTemplatePath, levelTemplate).Problem(),
              std::nullopt);
    LevelDescription level;
    ASSERT_EQ(ParseLevelDescription(Minimal(), level).Problem(), std::nullopt);
    // Stands in for what a level set supplies: a wall colour and a board material.
    const LevelTheme theme{glm::vec3(0.1f, 0.2f, 0.3f), "assets/materials/boards/Grove.json"};
    // Expands the level with the theme and returns a copy of the maze component, as the document
    // ends with the call. It uses EXPECT because a fatal check is allowed only in functions that
    // return nothing.
    const auto mazeOf = [&](const LevelDescription& described) {
        nlohmann::json document;
        EXPECT_EQ(ExpandLevel(described, levelTemplate, document, theme).Problem(), std::nullopt);
        for (const nlohmann::json& object : document["objects"]) {
            if (object.value("name", "") == "Maze") return object["components"][0];
        }
        return nlohmann::json();
    };
    const nlohmann::json themed = mazeOf(level);
    EXPECT_EQ(themed["floorMaterial"], "assets/materials/boards/Grove.json");
    // The expected numbers are floats too: JSON keeps them as doubles, and 0.1f widened to a
    // double is not equal to 0.1.
    EXPECT_EQ(themed["wallMaterial"]["color"], nlohmann::json::array({0.1f, 0.2f, 0.3f}));
    // The same theme is passed again, so this colour has to win over it.
    level.wallColor = glm::vec3(0.9f, 0.5f, 0.25f);
    EXPECT_EQ(mazeOf(level)["wallMaterial"]["color"], nlohmann::json::array({0.9f, 0.5f, 0.25f}));
}

TEST(LevelDescription, OnlyNumberedLevelFilesHaveALevelNumber) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"content/levels/Level_07.json", 7},
        {"content/levels/Level_50.json", 50},
        {"content/levels/Level_123.json", 123},
        {"content/scenes/Level_Test.json", std::nullopt},
        {"content/levels/Level_.json", std::nullopt},
        {"content/levels/Level_7a.json", std::nullopt},
        {"content/levels/Level_99999999999.json", std::nullopt},
        {"content/levels/sets.json", std::nullopt},
    };
    // A leading zero is dropped, so 07 gives 7, and three digits are fine. Letters after the
    // digits, no digits at all, or a number too large for an int give no number rather than a
    // partial one.
    for (const auto& [path, number] : cases) EXPECT_EQ(LevelNumberOf(path), number) << path;
}

/// Every level of the build list, loaded as the game loads it.
class ShippedLevels : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes googletest skip the test's body, so the tests can count on
    // the build list being loaded.
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }
    /// content/levels/Level_07.json for level 7.
    static std::string LevelPath(int number) {
        // Pads to two digits only: 7 becomes Level_07, while 50 and above are written as they are.
        return std::string(kLevelFolder) + (number < 10 ? "Level_0" : "Level_") + std::to_string(number) +
               ".json";
    }
    // Returns build indexes, not level numbers. Level 1 has the first index in the list, so level
    // n is found at front() + n - 1.
    std::vector<int> Levels() {
        std::vector<int> levels;
        SceneManager& scenes = game.engine().scenes();
        for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the path begins with the folder.
            if (scenes.GetScenePathByBuildIndex(i).rfind("content/levels/", 0) == 0) levels.push_back(i);
        }
        return levels;
    }
    HeadlessGame game;
};

// Fixes the order of the build list: menu at 0, endless at 1, then level 1 at index 2 up to level
// 50 at index 51. Inserting a scene before the levels shifts every index and fails here.
TEST_F(ShippedLevels, FiftyLevelsFollowTheEndlessLevelAtConsecutiveIndexes) {
    const std::vector<int> levels = Levels();
    ASSERT_EQ(levels.size(), 50u);
    for (std::size_t k = 0; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k], 2 + static_cast<int>(k));
        EXPECT_EQ(game.engine().scenes().GetScenePathByBuildIndex(levels[k]),
                  LevelPath(static_cast<int>(k) + 1));
    }
    SceneManager& scenes = game.engine().scenes();
    EXPECT_EQ(scenes.GetScenePathByBuildIndex(0), "content/scenes/MainMenu.json");
    EXPECT_EQ(scenes.GetScenePathByBuildIndex(1), "content/scenes/Endless.json");
}

TEST_F(ShippedLevels, EachBuildsItsMazeBallsAndLimits) {
    for (int index : Levels()) {
        SCOPED_TRACE(game.engine().scenes().GetScenePathByBuildIndex(index));
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(index).Problem(), std::nullopt);
        // One frame lets the components start, so the values read below are the ones a player
        // would meet.
        game.RunFrames(1);
        Scene& scene = game.activeScene();
        GameObject* maze = scene.Find("Maze");
        ASSERT_NE(maze, nullptr);
        EXPECT_NE(maze->transform().Find("Floor"), nullptr);
        EXPECT_NE(maze->transform().Find("Rim"), nullptr);
        EXPECT_NE(maze->transform().Find("Ring1"), nullptr);
        std::vector<RingArcCollider*> colliders;
        maze->GetComponentsInChildren(colliders);
        int walls = 0;
        // Adds one for each collider that is really in the physics world; one that exists but was
        // never added would let balls through.
        for (RingArcCollider* collider : colliders) walls += collider->isInWorld();
        EXPECT_GE(walls, 2);
        GameObject* balls = scene.Find("BallParent");
        ASSERT_NE(balls, nullptr);
        LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
        ASSERT_NE(outcome, nullptr);
        // The total the outcome counts towards has to match the balls in the scene, or the level's
        // count of balls home could never agree with it.
        EXPECT_EQ(outcome->TotalBall, balls->transform().childCount());
        TImeManager* timer = scene.Find("TimeManager")->GetComponent<TImeManager>();
        // With the checks below, this gives 0 < exclusive time < countdown. If the exclusive time
        // reached the countdown, every win in time would be an exclusive one.
        EXPECT_GT(timer->LevelTime, outcome->ExclusiveWinTImeInSec);
        EXPECT_GT(outcome->ExclusiveWinTImeInSec, 0.0f);
        EXPECT_LT(outcome->CoinToGive_NormalWIn, outcome->CoinToGive_ExclusiveWin);
        // The title leads with the number the level map shows.
        const std::string number = std::to_string(index - Levels().front() + 1) + ". ";
        const std::string& title = scene.Find("UI/Title")->GetComponent<Text>()->text;
        // The dot and space are part of the prefix, so "1. " does not match a title that starts
        // with "10. ". The next check asks for some text after the number.
        EXPECT_EQ(title.rfind(number, 0), 0u) << title;
        EXPECT_GT(title.size(), number.size());
    }
}

// Sizes and first levels are checked set by set, while the looks go into std::set containers,
// where a repeated name, board or colour collapses and leaves fewer than five.
TEST_F(ShippedLevels, FiveSetsOfTenInPlayingOrderEachWithItsOwnLook) {
    LevelSets sets;
    ASSERT_TRUE(ReadLevelSets(HeadlessGame::SourceDir() + "/" + kLevelSetsPath, sets));
    ASSERT_EQ(sets.sets.size(), 5u);
    EXPECT_EQ(sets.LevelCount(), static_cast<int>(Levels().size()));
    std::set<std::string> names, boards;
    // Colours are stored as lists of floats because a std::set needs an ordering and glm vectors
    // have none.
    std::set<std::vector<float>> walls;
    for (std::size_t k = 0; k < sets.sets.size(); ++k) {
        const LevelSet& set = sets.sets[k];
        SCOPED_TRACE(set.name);
        ASSERT_EQ(set.levels.size(), 10u);
        // Sets follow each other without a gap: set 0 starts at level 1, set 1 at 11 and set 4 at
        // 41.
        EXPECT_EQ(set.FirstLevel(), static_cast<int>(10 * k + 1));
        // Has to be fatal, since the colour is read through the optional a few lines down.
        ASSERT_TRUE(set.wall.has_value());
        EXPECT_TRUE(std::filesystem::exists(HeadlessGame::SourceDir() + "/" + set.board)) << set.board;
        names.insert(set.name);
        boards.insert(set.board);
        walls.insert({set.wall->r, set.wall->g, set.wall->b});
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(boards.size(), 5u);
    EXPECT_EQ(walls.size(), 5u);
}

TEST_F(ShippedLevels, ALevelIsBuiltInTheLookOfItsSet) {
    LevelSets sets;
    ASSERT_TRUE(ReadLevelSets(HeadlessGame::SourceDir() + "/" + kLevelSetsPath, sets));
    for (const LevelSet& set : sets.sets) {
        // The last level of a set sits at the border, where a lookup that is off by one would
        // already give the next set's look.
        const int number = set.LastLevel();
        SCOPED_TRACE(LevelPath(number));
        // Turns a level number into a build index: with the first level at 2, level 10 is loaded
        // from index 11.
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(Levels().front() + number - 1).Problem(), std::nullopt);
        Maze* maze = game.activeScene().Find("Maze")->GetComponent<Maze>();
        ASSERT_NE(maze->floorMaterial, nullptr);
        // The board's path only has to appear within the material's name, so a prefix such as a
        // folder does no harm.
        EXPECT_NE(maze->floorMaterial->name.find(set.board), std::string::npos) << maze->floorMaterial->name;
        ASSERT_NE(maze->wallMaterial, nullptr);
        // The conversion to three components leaves out alpha, as a set gives only red, green and
        // blue.
        EXPECT_EQ(glm::vec3(maze->wallMaterial->color), *set.wall);
    }
}

/// The mechanisms a player has to learn, as a level description uses them.
std::set<std::string> MechanismsOf(const LevelDescription& level) {
    std::set<std::string> kinds;
    // The sign of the spin gives the direction, and a spin of 0 counts as neither.
    bool clockwise = false, counter = false;
    for (const RingLayout& ring : level.rings) {
        if (ring.spin > 0.0f) clockwise = true;
        if (ring.spin < 0.0f) counter = true;
    }
    if (clockwise || counter) kinds.insert("turning ring");
    // Comes on top of "turning ring", not instead of it. A level with both directions therefore
    // introduces two mechanisms at once unless an earlier level already had a ring turning one
    // way.
    if (clockwise && counter) kinds.insert("rings turning both ways");
    if (!level.breakableWalls.empty()) kinds.insert("breakable wall");
    if (!level.timeGates.empty()) kinds.insert("time gate");
    if (!level.buttonGates.empty()) kinds.insert("button gate");
    if (!level.zones.empty()) kinds.insert("heavy zone");
    return kinds;
}

// Walks the levels in playing order and remembers every mechanism met so far. Moving a level or
// adding a mechanism to an early one can fail a later check, because what counts as new depends on
// all the levels before it.
TEST_F(ShippedLevels, EachNewMechanismIsIntroducedAloneWithAHint) {
    std::set<std::string> known;
    int introduced = 0;
    for (int number = 1; number <= static_cast<int>(Levels().size()); ++number) {
        SCOPED_TRACE(LevelPath(number));
        nlohmann::json document;
        ASSERT_EQ(ReadCheckedJson(LevelPath(number), document).Problem(), std::nullopt);
        LevelDescription level;
        ASSERT_EQ(ParseLevelDescription(document["level"], level).Problem(), std::nullopt);
        std::vector<std::string> fresh;
        for (const std::string& kind : MechanismsOf(level)) {
            // The second value of insert is true only when the kind was not known yet, so each
            // kind is fresh exactly once.
            if (known.insert(kind).second) fresh.push_back(kind);
        }
        // The message is put together only on failure, when the list has at least two entries, so
        // front and back are never called on an empty list.
        EXPECT_LE(fresh.size(), 1u) << fresh.front() << " and " << fresh.back() << " arrive together";
        if (!fresh.empty()) {
            ++introduced;
            EXPECT_FALSE(level.hint.empty()) << fresh.front() << " arrives without a hint";
            // A hint has to fit on one line.
            EXPECT_EQ(level.hint.find('\n'), std::string::npos);
        }
    }
    // All the kinds MechanismsOf can report, each introduced by a level of its own. A new kind
    // there needs a level that teaches it and a higher number here.
    EXPECT_EQ(introduced, 6);
}

TEST_F(ShippedLevels, TheFirstIsAOneRingTutorialWithAHint) {
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(Levels().front()).Problem(), std::nullopt);
    game.RunFrames(1);
    Scene& scene = game.activeScene();
    EXPECT_EQ(scene.Find("Maze")->GetComponent<Maze>()->rings.size(), 1u);
    GameObject* hint = scene.Find("UI/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_FALSE(hint->GetComponent<Text>()->text.empty());
}

TEST_F(ShippedLevels, ATurningRingIsAKinematicBodyThatRotates) {
    // -1 means none found yet; the index of the first level with a turning ring replaces it.
    int turning = -1;
    for (int index : Levels()) {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(index).Problem(), std::nullopt);
        for (const MazeRing& ring : game.activeScene().Find("Maze")->GetComponent<Maze>()->rings) {
            if (ring.rotationSpeed != 0.0f && turning < 0) turning = index;
        }
        // Leaves the loop before another level is loaded, so the level found is still the active
        // scene for the checks below.
        if (turning >= 0) break;
    }
    ASSERT_GE(turning, 0);
    Maze* maze = game.activeScene().Find("Maze")->GetComponent<Maze>();
    for (std::size_t i = 0; i < maze->rings.size(); ++i) {
        if (maze->rings[i].rotationSpeed == 0.0f) continue;
        // The rings vector counts from 0 and the objects from 1, hence i + 1.
        GameObject* ring = game.activeScene().Find("Maze/Ring" + std::to_string(i + 1));
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(ring->GetComponent<Rigidbody>(), nullptr);
        // A kinematic body is moved by code and pushes balls without being pushed back, so the
        // ring keeps its turn when they hit it.
        EXPECT_TRUE(ring->GetComponent<Rigidbody>()->isKinematic);
        const glm::quat before = ring->transform().rotation();
        game.RunFrames(10);
        // The dot product of two unit quaternions is 1 for the same orientation and otherwise the
        // cosine of half the angle between them, up to sign. A turn of 2 degrees gives cos 1
        // degree, about 0.99985, which is 0.00015 away from 1 and far above the threshold, while
        // rounding stays below it.
        EXPECT_GT(glm::abs(glm::dot(before, ring->transform().rotation()) - 1.0f), 1e-6f);
    }
}

}  // namespace
}  // namespace luvora
