// Level sets: the refusals of a malformed sets file, and the shipped file against the build list.
#include "game/levels/LevelSets.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "game/levels/LevelDescription.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using nlohmann::json;
using testing::HeadlessGame;

// Checks the reader of the level sets file in three ways: malformed documents must be refused with
// a message naming the entry, good ones must give the right sets and lookups, and the shipped file
// must match the build list. Each Refusal pairs a document with the start of its expected message
// and is passed through ParseLevelSets by the parameterised test. ReadLevelSets is tested on real
// files, where the path comes before the message.
struct Refusal {
    const char* document;
    const char* message;
};

class DamagedSetsFile : public ::testing::TestWithParam<Refusal> {};

// The documents are all well-formed JSON, so json::parse succeeds and the refusal comes from
// ParseLevelSets.
TEST_P(DamagedSetsFile, IsRefusedNamingTheEntry) {
    LevelSets sets;
    const Status status = ParseLevelSets(json::parse(GetParam().document), sets);
    ASSERT_FALSE(status) << GetParam().document;
    // Position 0 means the reason starts with the message; the rest is free, which lets some table
    // rows give only a shortened text.
    EXPECT_EQ(status.Reason().find(GetParam().message), 0u) << status.Reason();
    EXPECT_EQ(status.Reason().find('\n'), std::string::npos);
    // This matters most when an early set is good and a later one is not: in the row with sets A
    // and B, A is valid but must not remain in the result.
    EXPECT_TRUE(sets.sets.empty());  // nothing half-read is kept
}

// Level numbers have to run from 1 without a gap across all sets in file order. After A with [1,
// 2], set B must begin at 3, so its 2 is refused at sets[1].levels[0]. The row with both an empty
// sets list and a pages key shows that the unknown key is reported ahead of the empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSetsFile,
    ::testing::Values(
        Refusal{R"([1, 2])", "sets file: expected an object"}, Refusal{R"({})", "sets: missing"},
        Refusal{R"({"sets": []})", "sets: at least one set"},
        Refusal{R"({"sets": [], "pages": 2})", "pages: unknown key"},
        Refusal{R"({"sets": {"name": "A"}})", "sets: expected an array"},
        Refusal{R"({"sets": [{"levels": [1]}]})", "sets[0].name: missing"},
        Refusal{R"({"sets": [{"name": "", "levels": [1]}]})", "sets[0].name: must not be empty"},
        Refusal{R"({"sets": [{"name": 7, "levels": [1]}]})", "sets[0].name: expected a string"},
        Refusal{R"({"sets": [{"name": "A"}]})", "sets[0].levels: missing"},
        Refusal{R"({"sets": [{"name": "A", "levels": []}]})",
                "sets[0].levels: a set holds at least one level"},
        Refusal{R"({"sets": [{"name": "A", "levels": ["1"]}]})",
                "sets[0].levels[0]: expected a level number"},
        Refusal{R"({"sets": [{"name": "A", "levels": [2]}]})", "sets[0].levels[0]: expected level 1"},
        // A level twice, a gap, a level in two sets.
        Refusal{R"({"sets": [{"name": "A", "levels": [1, 1]}]})", "sets[0].levels[1]: expected level 2"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1, 3]}]})", "sets[0].levels[1]: expected level 2"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1, 2]}, {"name": "B", "levels": [2, 3]}]})",
                "sets[1].levels[0]: expected level 3"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1], "wall": [1, 0]}]})",
                "sets[0].wall: expected [red, green, blue] from 0 to 1"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1], "wall": [1, 0, 1.5]}]})", "sets[0].wall: expected"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1], "wall": "red"}]})", "sets[0].wall: expected"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1], "board": 3}]})",
                "sets[0].board: expected a string"},
        Refusal{R"({"sets": [{"name": "A", "levels": [1], "theme": "x"}]})", "sets[0].theme: unknown key"}));

// Wall and board may be left out: the wall is then an empty optional and the board an empty
// string, as in the second set.
TEST(LevelSets, ReadsNamesLevelsAndTheOptionalLook) {
    LevelSets sets;
    ASSERT_TRUE(ParseLevelSets(json::parse(R"({"sets": [
        {"name": "Meadow", "levels": [1, 2, 3], "wall": [0.82, 0.74, 0.55], "board": "assets/materials/Board.json"},
        {"name": "Harbour", "levels": [4]}]})"),
                               sets));
    ASSERT_EQ(sets.sets.size(), 2u);
    EXPECT_EQ(sets.sets[0].name, "Meadow");
    EXPECT_EQ(sets.sets[0].levels, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(sets.sets[0].wall);
    // The wall colour is stored as a vector in red, green, blue order, so y holds the green value.
    EXPECT_FLOAT_EQ(sets.sets[0].wall->y, 0.74f);
    EXPECT_EQ(sets.sets[0].board, "assets/materials/Board.json");
    EXPECT_FALSE(sets.sets[1].wall);
    EXPECT_TRUE(sets.sets[1].board.empty());
    EXPECT_EQ(sets.LevelCount(), 4);
    // SetOf takes a level number and gives the position of its set, counted from 0. With four
    // levels, both 5 and 0 lie outside and give no set.
    EXPECT_EQ(sets.SetOf(3), 0u);
    EXPECT_EQ(sets.SetOf(4), 1u);
    EXPECT_EQ(sets.SetOf(5), std::nullopt);
    EXPECT_EQ(sets.SetOf(0), std::nullopt);
}

TEST(LevelSets, AMissingOrBrokenFileIsRefusedNamingTheFile) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    LevelSets sets;
    const Status missing = ReadLevelSets(folder + "/sets.json", sets);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Reason(), folder + "/sets.json: cannot read the file");

    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadLevelSets opens the file.
    std::ofstream(folder + "/broken.json") << R"({"sets": [{"name": "A", "levels": [1)";
    const Status broken = ReadLevelSets(folder + "/broken.json", sets);
    ASSERT_FALSE(broken);
    // Only the path prefix is compared, because this text is cut off in the middle and is not
    // valid JSON.
    EXPECT_EQ(broken.Reason().find(folder + "/broken.json: "), 0u) << broken.Reason();

    // Valid JSON with a wrong entry: the reason is the file's path followed by the same message
    // ParseLevelSets gives for the entry.
    std::ofstream(folder + "/bad.json") << R"({"sets": [{"name": "A", "levels": [1, "two"]}]})";
    const Status bad = ReadLevelSets(folder + "/bad.json", sets);
    EXPECT_EQ(bad.Reason(), folder + "/bad.json: sets[0].levels[1]: expected a level number");
}

// The shipped sets hold every level of the build list, each once, and nothing else.
TEST(LevelSets, TheShippedSetsHoldEveryLevelOfTheBuildList) {
    HeadlessGame game;
    LevelSets sets;
    ASSERT_TRUE(ReadLevelSets(HeadlessGame::SourceDir() + "/" + kLevelSetsPath, sets));
    SceneManager& scenes = game.engine().scenes();
    ASSERT_TRUE(scenes.LoadBuildList("content/build.json").IsOk());
    int levels = 0;
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        // The build list also holds scenes that are not levels, so they are filtered out by path
        // before counting.
        if (IsLevelPath(scenes.GetScenePathByBuildIndex(i))) ++levels;
    }
    // Comparing counts is enough to match the two, since the reader accepts only the numbers 1 to
    // N, each once and in order.
    EXPECT_EQ(sets.LevelCount(), levels);
    for (const LevelSet& set : sets.sets) EXPECT_FALSE(set.name.empty());
}

}  // namespace
}  // namespace luvora
