// Generated mazes: the same seed builds the same maze, codes name seeds, every ball can reach the
// goal, and the generated-maze scene plays with the endless panel's choices.
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/SceneDocument.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "game/levels/GeneratedMazeScene.h"
#include "game/levels/LevelDescription.h"
#include "game/levels/MazeCode.h"
#include "game/levels/MazeGenerator.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveManager.h"
#include "physics/Collider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <set>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Generated mazes are followed here from a seed to a scene that can be played. GenerateMaze has to
// be repeatable, a wide sample of seeds has to parse as valid levels with a way in for the balls,
// and codes have to turn into seeds and back. EveryBallReachesGoal, which the wide sample leans
// on, is itself tried on a small hand-built board of two rings. The choice of a maze is kept with
// an Assets object, so ChooseGeneratedMaze is called before the daily scene is expanded or loaded
// with those same assets.
TEST(MazeGenerator, TheSameSeedBuildsTheSameMazeByteForByte) {
    Assets assets(HeadlessGame::SourceDir());
    for (std::uint32_t seed : {0u, 7u, 4242u, kMazeSeedCount - 1}) {
        const std::string first = LevelDescriptionToJson(GenerateMaze(seed)).dump();
        EXPECT_EQ(first, LevelDescriptionToJson(GenerateMaze(seed)).dump()) << seed;
        // The document expanded below holds an empty generatedMaze object and no seed, so the
        // choice has to be on these assets beforehand.
        ASSERT_TRUE(ChooseGeneratedMaze(assets, MazeCodeOf(seed)));
        nlohmann::json a, b;
        ASSERT_TRUE(ExpandDocument({{"generatedMaze", nlohmann::json::object()}},
                                   "content/scenes/DailyMaze.json", assets, a)
                        .IsOk());
        ASSERT_TRUE(ExpandDocument({{"generatedMaze", nlohmann::json::object()}},
                                   "content/scenes/DailyMaze.json", assets, b)
                        .IsOk());
        EXPECT_EQ(a.dump(), b.dump()) << seed;
    }
    // Neighbouring seeds are different mazes.
    std::set<std::string> mazes;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        nlohmann::json maze = LevelDescriptionToJson(GenerateMaze(seed));
        // Without the title, two seeds count as different only when the rest of the description
        // differs.
        maze.erase("title");
        mazes.insert(maze.dump());
    }
    // Fifty seeds may repeat a layout up to five times; distinct mazes are expected, but
    // uniqueness is not promised.
    EXPECT_GE(mazes.size(), 45u);
}

TEST(MazeGenerator, EveryGeneratedMazeIsAValidLevelWithAWayInForEveryBall) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        // The factor spreads the 2000 samples from 0 up to 1999 * 523 = 1045477 instead of trying
        // neighbouring seeds.
        const LevelDescription maze = GenerateMaze(seed * 523u);
        LevelDescription read;
        // Parsing the written JSON, not the struct in memory, also shows that what the generator
        // writes can be read back.
        const Status problem = ParseLevelDescription(LevelDescriptionToJson(maze), read);
        ASSERT_TRUE(problem.IsOk()) << "seed " << seed * 523u << ": " << problem.Reason();
        ASSERT_TRUE(EveryBallReachesGoal(maze)) << "seed " << seed * 523u;
        ASSERT_EQ(maze.balls.size(), static_cast<std::size_t>(kGeneratedMazeBalls));
        ASSERT_TRUE(maze.endless);
        // A ring without a gap would shut off what lies inside it.
        for (std::size_t k = 0; k < maze.rings.size(); ++k) ASSERT_FALSE(maze.rings[k].gaps.empty());
    }
}

// The ball starts at radius 1.8, outside both rings. It has to enter through the outer gap at 180
// degrees and go round between the rings to the inner gap at 0 degrees, so each case below can cut
// one part of that route.
LevelDescription TwoRings() {
    LevelDescription level;
    level.board = 2.25f;
    level.rings = {{0.45f, {{0.0f, 70.0f}}, 0.0f}, {1.0f, {{180.0f, 50.0f}}, 0.0f}};
    level.balls = {{90.0f, 1.8f}};
    return level;
}

TEST(MazeGenerator, AWalledOffBallIsSeen) {
    struct Case {
        const char* name;
        void (*change)(LevelDescription&);
        bool reaches;
    };
    const std::vector<Case> cases = {
        {"open rings", [](LevelDescription&) {}, true},
        {"a closed inner ring", [](LevelDescription& l) { l.rings[0].gaps.clear(); }, false},
        {"one spoke does not close the annulus",
         [](LevelDescription& l) {
             // Reaches from 0.49 to 0.96, the whole width between the rings at 0.45 and 1.0. The
             // side through 270 degrees stays open, so the ball goes round that way.
             l.spokes = {{90.0f, 0.49f, 0.96f}};
         },
         true},
        {"two spokes close off the outer gap from the inner one",
         [](LevelDescription& l) {
             // With both 90 and 270 degrees closed, the half holding the outer gap at 180 is cut
             // off from the half holding the inner gap at 0.
             l.spokes = {{90.0f, 0.49f, 0.96f}, {270.0f, 0.49f, 0.96f}};
         },
         false},
        {"a short spoke leaves a way round",
         [](LevelDescription& l) {
             // Ends at 0.7, which leaves the space from there to the outer ring at 1.0 open at 90
             // degrees.
             l.spokes = {{90.0f, 0.49f, 0.7f}, {270.0f, 0.49f, 0.96f}};
         },
         true},
        {"a turning ring joins the pockets beside it",
         [](LevelDescription& l) {
             l.spokes = {{90.0f, 0.49f, 0.96f}, {270.0f, 0.49f, 0.96f}};
             // With a spin the outer gap no longer stays at 180 degrees, so it also comes past the
             // half that holds the inner gap.
             l.rings[1].spin = 20.0f;
         },
         true},
        {"a spoke standing in the gap blocks it",
         [](LevelDescription& l) {
             // Starts at 1.04, just outside the outer ring, and stands at the same 180 degrees as
             // that ring's only gap.
             l.spokes = {{180.0f, 1.04f, 2.0f}};
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh board, so no spoke or spin carries over to the next one.
        LevelDescription level = TwoRings();
        c.change(level);
        EXPECT_EQ(EveryBallReachesGoal(level), c.reaches) << c.name;
    }
}

TEST(MazeCode, CodesNameSeedsAndRoundTrip) {
    EXPECT_EQ(MazeCodeOf(0).size(), std::string("LV-7Q2K-9").size());
    // 0 and kMazeSeedCount - 1 are the two ends of the seed range.
    for (std::uint32_t seed : {0u, 1u, 31u, 32u, 1023u, 123456u, kMazeSeedCount - 1}) {
        const std::string code = MazeCodeOf(seed);
        // 99 is not among the seeds tried, so a parse that succeeded without writing its result
        // would be noticed.
        std::uint32_t read = 99;
        ASSERT_TRUE(ParseMazeCode(code, read)) << code;
        EXPECT_EQ(read, seed) << code;
        // As players type it: lower case, spaces around, without the prefix or the dash.
        std::string typed = code;
        // The cast to unsigned char comes first because std::tolower is undefined for negative
        // char values.
        for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_TRUE(ParseMazeCode("  " + typed + " ", read)) << typed;
        EXPECT_EQ(read, seed);
        // Cuts off the three characters of "LV-" and keeps the rest of the code.
        ASSERT_TRUE(ParseMazeCode(code.substr(3), read));
        EXPECT_EQ(read, seed);
    }
}

TEST(MazeCode, BadCodesAreRefusedWithALineForThePlayer) {
    const std::string good = MazeCodeOf(123456);
    std::string typo = good;
    // Picking B when the letter is already A makes sure the code really changes. Its length and
    // dashes stay right, so this case gets a different message from the misshapen ones.
    typo[4] = typo[4] == 'A' ? 'B' : 'A';  // one letter of the seed changed
    struct Case {
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {{"", "Not a maze code"},
                                     {"LV-", "Not a maze code"},
                                     {good.substr(0, 7), "Not a maze code"},
                                     {good + "2", "Not a maze code"},
                                     {"LV-0Q2K-9", "Not a maze code"},  // 0 and O are not letters of a code
                                     {"LV-7Q2K-9; rm", "Not a maze code"},
                                     {typo, "typo"}};
    for (const Case& c : cases) {
        std::uint32_t seed = 77;
        const Status status = ParseMazeCode(c.text, seed);
        ASSERT_FALSE(status) << c.text;
        EXPECT_NE(status.Reason().find(c.says), std::string::npos) << c.text << ": " << status.Reason();
        EXPECT_EQ(seed, 77u) << "a refused code leaves the seed alone";
    }
    Assets assets(HeadlessGame::SourceDir());
    ASSERT_TRUE(ChooseGeneratedMaze(assets, good));
    EXPECT_FALSE(ChooseGeneratedMaze(assets, typo));
    EXPECT_EQ(ChosenGeneratedMaze(assets), good) << "a refused code keeps the earlier choice";
}

TEST(MazeCode, TheDailySeedChangesWithTheDateOnly) {
    EXPECT_EQ(DailyMazeSeed(2026, 12, 25), DailyMazeSeed(2026, 12, 25));
    std::set<std::uint32_t> seen;
    // Starting from the same day of another year makes the first comparison below check that the
    // year counts too.
    std::uint32_t previous = DailyMazeSeed(2026, 1, 1);
    for (int month = 1; month <= 12; ++month) {
        // Stopping at 28 keeps every date valid in every month and gives 12 * 28 = 336 dates.
        for (int day = 1; day <= 28; ++day) {
            const std::uint32_t seed = DailyMazeSeed(2027, month, day);
            EXPECT_LT(seed, kMazeSeedCount);
            EXPECT_NE(seed, previous);
            previous = seed;
            seen.insert(seed);
        }
    }
    // Out of 336 dates this allows six repeats over the year, while neighbouring dates in the loop
    // may not repeat at all.
    EXPECT_GE(seen.size(), 330u);
}

TEST(GeneratedMazeScene, PlaysWithTheEndlessChoicesAndLeavesLevelProgressAlone) {
    HeadlessGame game;
    SaveManager* profile = nullptr;
    const std::string code = MazeCodeOf(4242);
    ASSERT_TRUE(ChooseGeneratedMaze(game.engine().assets(), code));
    ASSERT_FALSE(game.LoadDocument("content/scenes/DailyMaze.json"));
    profile = SaveManager::instance.Get();
    ASSERT_NE(profile, nullptr);
    // Written after the load, which brings the profile into being, and before the first frames
    // run, so that the scene starts with these choices.
    profile->EndlessLevel_BallsSelectedNumber = 3;
    profile->EndlessLevel_TimeSelected = 2.0f;
    profile->Save();
    game.RunFrames(3);

    LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
    TImeManager* timer = TImeManager::instance.Get();
    ASSERT_NE(outcome, nullptr);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(outcome->IsEndlessLevel);
    EXPECT_EQ(outcome->TotalBall, 3);
    EXPECT_FLOAT_EQ(outcome->ExclusiveWinTImeInSec, 60.0f);
    GameObject* balls = game.activeScene().Find("BallParent");
    ASSERT_NE(balls, nullptr);
    int active = 0;
    for (int i = 0; i < balls->transform().childCount(); ++i)
        active += balls->transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    // The balls that were not chosen are switched off and stay in the scene, so the child count
    // below is still the full number.
    EXPECT_EQ(active, 3);
    EXPECT_EQ(balls->transform().childCount(), kGeneratedMazeBalls);
    GameObject* title = game.activeScene().Find("UI/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->GetComponent<Text>()->text.find(code), std::string::npos);

    // Three balls roll in: the win is paid, and no level opens for it.
    const std::int32_t levelBefore = profile->currentLevel;
    // The colliders are handed straight to the goal's trigger, so the result does not depend on
    // how the balls would roll.
    for (int i = 0; i < 3; ++i)
        outcome->OnTriggerEnter(*balls->transform().GetChild(i)->gameObject().GetComponent<Collider>());
    // Allows up to 200 frames of 0.05 s, 10 s of play, for the win to be declared after the last
    // ball.
    game.RunUntil([&] { return outcome->IsWon; }, 200, 0.05);
    ASSERT_TRUE(outcome->IsWon);
    EXPECT_EQ(profile->currentLevel, levelBefore) << "a generated maze unlocks no level";
}

}  // namespace
}  // namespace luvora
