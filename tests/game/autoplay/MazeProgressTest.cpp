// The distance left to the goal runs along the channels, through gaps, around spokes.
#include "game/autoplay/MazeProgress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace luvora::autoplay {
namespace {

glm::vec2 At(float degrees, float radius) {
    const float a = glm::radians(degrees);
    return {radius * std::sin(a), radius * std::cos(a)};
}

/// Two rings: the inner one open at 90, the outer one at 270.
MazeLayout TwoRings() {
    MazeLayout layout;
    layout.boardRadius = 1.5f;
    layout.rings = {{0.45f, {{90.0f, 70.0f}}}, {0.95f, {{270.0f, 50.0f}}}};
    return layout;
}

TEST(MazeProgress, CountsTheWayRoundToEachGap) {
    const MazeProgress progress(TwoRings());
    EXPECT_EQ(progress.DistanceLeft(At(200.0f, 0.3f)), 0.0f);  // inside the goal ring
    EXPECT_EQ(progress.ChannelAt(0.7f), 1);
    EXPECT_EQ(progress.ChannelAt(1.2f), 2);

    // Between the rings: at the inner gap is nearest, opposite it farthest, either way round.
    const float atGap = progress.DistanceLeft(At(90.0f, 0.7f));
    const float opposite = progress.DistanceLeft(At(270.0f, 0.7f));
    EXPECT_NEAR(atGap, 0.7f, 0.01f);  // straight in: the distance to the centre
    // Round the middle of the channel to the gap's near edge: less than half a turn.
    EXPECT_GT(opposite - atGap, 0.7f * glm::radians(140.0f));
    EXPECT_LT(opposite - atGap, 0.7f * glm::radians(180.0f));
    EXPECT_NEAR(progress.DistanceLeft(At(0.0f, 0.7f)), progress.DistanceLeft(At(180.0f, 0.7f)), 0.02f);

    // Outside: in through 270, then half way round the inner channel.
    const float outerAtGap = progress.DistanceLeft(At(270.0f, 1.2f));
    EXPECT_GT(outerAtGap, opposite);
    EXPECT_LT(outerAtGap, progress.DistanceLeft(At(90.0f, 1.2f)));
    // Pressed against the inner wall counts as closer than against the outer one.
    EXPECT_LT(progress.DistanceLeft(At(270.0f, 1.05f)), progress.DistanceLeft(At(270.0f, 1.4f)));
}

TEST(MazeProgress, ASpokeAcrossAChannelSendsTheBallTheLongWay) {
    MazeLayout layout = TwoRings();
    const MazeProgress open(layout);
    layout.spokes = {{180.0f, 0.49f, 0.91f}};
    const MazeProgress walled(layout);
    // Just past the spoke the short way (through 180) is shut.
    EXPECT_NEAR(walled.DistanceLeft(At(170.0f, 0.7f)), open.DistanceLeft(At(170.0f, 0.7f)), 0.02f);
    EXPECT_GT(walled.DistanceLeft(At(190.0f, 0.7f)), open.DistanceLeft(At(190.0f, 0.7f)) + 1.5f);
    // A stub that leaves room for a ball blocks nothing.
    layout.spokes = {{180.0f, 0.49f, 0.55f}};
    EXPECT_NEAR(MazeProgress(layout).DistanceLeft(At(190.0f, 0.7f)), open.DistanceLeft(At(190.0f, 0.7f)),
                0.02f);
}

TEST(MazeProgress, AGapTooNarrowForABallStillCountsAtItsCentreAndAClosedRingIsFar) {
    MazeLayout layout;
    layout.boardRadius = 1.0f;
    layout.rings = {{0.45f, {{0.0f, 10.0f}}}};
    EXPECT_LT(MazeProgress(layout).DistanceLeft(At(0.0f, 0.7f)), 1.0f);
    layout.rings = {{0.45f, {}}};
    EXPECT_GT(MazeProgress(layout).DistanceLeft(At(0.0f, 0.7f)), 1000.0f);
}

}  // namespace
}  // namespace luvora::autoplay
