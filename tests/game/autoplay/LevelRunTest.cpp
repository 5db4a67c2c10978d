// Headless level runs: the same script plays the same way twice, drags reach the side they
// aim at, and runs that do not win say so.
#include "game/autoplay/DragPlan.h"
#include "game/autoplay/LevelRun.h"
#include "game/autoplay/MazeProgress.h"
#include "game/play/TImeManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace luvora::autoplay {
namespace {

constexpr const char* kTinyLevel = "tests/fixtures/autoplay/TinyLevel.json";

LevelRunOptions Options() {
    LevelRunOptions options;
    options.projectRoot = testing::HeadlessGame::SourceDir();
    return options;
}

InputScript LevelTestWin() {
    InputScript script;
    EXPECT_EQ(
        InputScript::Load(testing::HeadlessGame::SourceDir() + "/content/scenes/Level_Test.win.jsonl", script)
            .Reason(),
        "");
    return script;
}

struct Played {
    bool won = false;
    float playingTime = 0.0f;
    std::vector<glm::vec3> balls;
    std::vector<std::string> log;
};

Played PlayLevelTest() {
    LevelRun run("Level_Test", LevelTestWin(), Options());
    EXPECT_TRUE(run.ok()) << run.status().Reason();
    run.RunToOutcome(15.0);
    return {run.won(), run.winPlayingTime(), run.Snapshot().balls, run.LogLines()};
}

bool SameBalls(const Played& a, const Played& b) {
    return a.balls.size() == b.balls.size() &&
           std::memcmp(a.balls.data(), b.balls.data(), a.balls.size() * sizeof(glm::vec3)) == 0;
}

TEST(LevelRun, TheSameScriptWinsTheSameWayEveryTime) {
    const Played first = PlayLevelTest();
    const Played second = PlayLevelTest();
    ASSERT_TRUE(first.won);
    ASSERT_TRUE(second.won);
    EXPECT_EQ(first.playingTime, second.playingTime);
    ASSERT_EQ(first.balls.size(), 3u);
    ASSERT_EQ(first.balls.size(), second.balls.size());
    // Bit for bit, not merely close: a search replays plans and trusts what it saw.
    EXPECT_EQ(std::memcmp(first.balls.data(), second.balls.data(), first.balls.size() * sizeof(glm::vec3)),
              0);
}

// Two engines at once, each with its own scene, input, physics and log, play as each does alone.
TEST(LevelRun, TwoRunsOnTwoThreadsPlayAsOneAfterTheOther) {
    PlayLevelTest();  // the process's first run also logs the opening of the sound device
    const Played alone = PlayLevelTest();
    ASSERT_TRUE(alone.won);
    Played played[2];
    std::thread other([&] { played[1] = PlayLevelTest(); });
    played[0] = PlayLevelTest();
    other.join();
    for (const Played& run : played) {
        EXPECT_TRUE(run.won);
        EXPECT_EQ(run.playingTime, alone.playingTime);
        EXPECT_TRUE(SameBalls(run, alone));
        EXPECT_EQ(run.log, alone.log) << "each run hears its own engine's lines only";
    }
}

TEST(LevelRun, AScriptThatDoesNotWinIsReportedAsNotWon) {
    // Dragged away from the goal's side and left there: nothing rolls in.
    const RunReport stuck = PlayScript(kTinyLevel, ToInputScript({{{100, 2}}}), Options(), 6.0);
    ASSERT_TRUE(stuck.status.IsOk()) << stuck.status.Reason();
    EXPECT_FALSE(stuck.won);
    EXPECT_FALSE(stuck.lost);
    EXPECT_NEAR(stuck.seconds, 6.0, 1.0 / 60.0);

    // Played to the end, the countdown runs out: lost, and the run stops there.
    const RunReport outOfTime = PlayScript(kTinyLevel, InputScript{}, Options());
    EXPECT_FALSE(outOfTime.won);
    EXPECT_TRUE(outOfTime.lost);
    EXPECT_NEAR(outOfTime.seconds, outOfTime.timeLimit, 0.05);
    EXPECT_FLOAT_EQ(outOfTime.timeLimit, 20.0f);
    EXPECT_FLOAT_EQ(outOfTime.exclusiveLimit, 10.0f);
}

TEST(LevelRun, EachDragTurnsTheGravityChangerToItsSide) {
    for (int side = 0; side < kSides; ++side) {
        if (side == kStartSide) continue;
        LevelRun run(kTinyLevel, ToInputScript({{{100, side}}}), Options());
        ASSERT_TRUE(run.ok()) << run.status().Reason();
        run.RunUntil(0.5);
        EXPECT_EQ(SideOfDegrees(run.Snapshot().sideDegrees), side) << "side " << side;
    }
}

TEST(LevelRun, RefusesWhatItCannotPlay) {
    LevelRun unknown("No_Such_Level", InputScript{}, Options());
    ASSERT_FALSE(unknown.status().IsOk());
    EXPECT_NE(unknown.status().Reason().find("No_Such_Level"), std::string::npos);

    LevelRun menu("MainMenu", InputScript{}, Options());  // balls, but no goal and no countdown
    EXPECT_FALSE(menu.status().IsOk());

    LevelRun first(kTinyLevel, InputScript{}, Options());
    ASSERT_TRUE(first.ok());
    LevelRun second(kTinyLevel, InputScript{}, Options());  // one engine at a time
    EXPECT_EQ(second.status().Reason(), "another engine is running on this thread");
}

TEST(LevelRun, AMazeLayoutFollowsItsTurningRing) {
    LevelRun run("tests/fixtures/autoplay/TurningRing.json", InputScript{},
                 Options());  // 30 degrees a second
    ASSERT_TRUE(run.ok()) << run.status().Reason();
    run.RunUntil(0.1);
    const float before = run.Maze()->rings.at(1).gaps.at(0).x;
    run.RunUntil(1.1);
    const float after = run.Maze()->rings.at(1).gaps.at(0).x;
    float turned = std::fmod(after - before + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(std::abs(turned), 30.0f, 1.0f);
    EXPECT_FLOAT_EQ(run.Maze()->rings.at(0).gaps.at(0).x, 180.0f);  // a still ring keeps its gap
}

}  // namespace
}  // namespace luvora::autoplay
