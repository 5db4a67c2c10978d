// Touch orbit control: dead zone, snapping, first finger, clamped follow, reset, steering balls.
#include "game/play/GravityChangerObjectMovement.h"
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::MazeInput;

// Drags are given as offsets from this point, with positive x to the right and positive y up: an
// offset of (0, 50) must give the angle 0, (100, 0) the angle 90.
constexpr glm::vec2 kStart{400, 300};

/// A gravity changer 2 m from a centre at the origin, no physics.
class TouchOrbit : public ::testing::Test {
protected:
    void SetUp() override {
        game.LoadScene([&](Scene& scene) {
            centre = scene.CreateObject("centre");
            GameObject* changer = scene.CreateObject("changer");
            changer->transform().SetPosition({0, 0.12f, -2});
            orbit = changer->AddComponent<GravityChangerObjectMovement>();
            orbit->targetObject = centre;
        });
        // One frame lets the changer take its starting angle from where it stands: at -z of the
        // centre that is 180, the value the tests expect until a drag counts.
        game.RunFrames(1);
    }
    /// Finger 0 goes down at kStart in one frame and moves by `drag` in the next.
    void Drag(glm::vec2 drag, double seconds = 0.02) {
        // Down and Move need a frame each, so that the drag is measured from kStart and not from
        // the point the finger has already moved to. `seconds` applies to the second frame alone,
        // the one in which the drag takes effect.
        input.state.fingers().Down(0, kStart);
        game.RunFrames(1);
        input.state.fingers().Move(0, kStart + drag);
        game.RunFrames(1, seconds);
    }
    glm::vec3 position() { return orbit->transform().position(); }

    HeadlessGame game;
    // Declared after `game` because its initializer uses game.engine(); members are built in
    // declaration order, so swapping the two would use a game that does not exist yet.
    MazeInput input{game.engine()};
    GameObject* centre = nullptr;
    GravityChangerObjectMovement* orbit = nullptr;
};

// One row of the snapping table: a drag direction, the tolerance for snapping, and the angle
// expected in targetAngle. Angles are in degrees, 0 for up and 90 for right.
struct SnapCase {
    const char* name;
    float dragDegrees;  // from straight up toward right
    float threshold;
    float target;
};

class TouchSnapping : public TouchOrbit, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(TouchSnapping, ChoosesTheSide) {
    const SnapCase c = GetParam();
    orbit->snapThresholdDegrees = c.threshold;
    // Degrees to radians. Sine goes to x and cosine to y because the angle is counted from up: 90
    // gives (100, 0), a drag to the right.
    const float r = c.dragDegrees * 0.017453292f;
    // The length of 100 is well past the dead zone of 10, so the direction alone decides the
    // result.
    Drag(100.0f * glm::vec2(std::sin(r), std::cos(r)));
    EXPECT_NEAR(orbit->targetAngle, c.target, 1e-3f);
}

// Sides lie 45 degrees apart, and a drag snaps if the nearest one is within the threshold. For 30
// degrees that is 45, 15 away: a threshold of 22.5 snaps to it, one of 10 leaves 30. Halfway cases
// round to the even multiple: 22.5 / 45 = 0.5 goes to 0, 67.5 / 45 = 1.5 goes to 2, which is 90.
// Straight down is reported as -180, not 180.
INSTANTIATE_TEST_SUITE_P(Table, TouchSnapping,
                         ::testing::Values(SnapCase{"right", 90, 22.5f, 90}, SnapCase{"up", 0, 22.5f, 0},
                                           SnapCase{"halfwayToUpGoesEven", 22.5f, 22.5f, 0},
                                           SnapCase{"halfwayToRightGoesEven", 67.5f, 22.5f, 90},
                                           SnapCase{"thirty", 30, 22.5f, 45},
                                           SnapCase{"downIsMinus180", 180, 22.5f, -180},
                                           SnapCase{"leftDiagonal", -135, 22.5f, -135},
                                           SnapCase{"glidesPastTightThreshold", 30, 10, 30},
                                           SnapCase{"zeroThresholdSnapsExactOnly", 45, 0, 45}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TouchOrbit, SnappedAngleJumpsAndGlidingAngleFollowsTheShortWay) {
    Drag({100, 0});
    // A snapped angle is taken over in the same frame. Smoothing from 180 would have left
    // currentAngle at 162 after this frame.
    EXPECT_FLOAT_EQ(orbit->currentAngle, 90);

    // With the tighter threshold the 30 degree drag below stays between two sides, 15 degrees from
    // 45, and so takes the gliding path.
    orbit->snapThresholdDegrees = 10;
    // Both angles are set together so that no leftover movement from the first drag mixes into the
    // step measured below.
    orbit->currentAngle = orbit->targetAngle = 180;
    input.state.fingers().Up(0, kStart);
    // The lift needs frames of its own before finger 0 goes down again, or the next drag would not
    // begin as a new touch.
    game.RunFrames(2);
    Drag({50, 86.60254f});  // 30 degrees
    EXPECT_NEAR(orbit->targetAngle, 30, 1e-3f);
    // 180 -> 30 the short way is -150; one frame at smoothSpeed 10 covers a fifth of it.
    EXPECT_NEAR(orbit->currentAngle, 150, 1e-3f);
}

TEST_F(TouchOrbit, DeadZoneIsOnTheRawDragBeforeSensitivity) {
    Drag({9.9f, 0});
    // A drag of 9.9 is below the limit of 10, so the starting angle of 180 stays.
    EXPECT_FLOAT_EQ(orbit->targetAngle, 180);
    // The finger has moved just 0.1 since the last frame but is now 10 from where it went down. It
    // counts, so the drag is measured from the start of the touch, and the limit itself is enough.
    input.state.fingers().Move(0, kStart + glm::vec2(10, 0));
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(orbit->targetAngle, 90);

    input.state.fingers().Up(0, kStart);
    game.RunFrames(2);
    orbit->horizontalSensitivity = 0.5f;  // weighted length 6, raw 12: counts
    Drag({-12, 0});
    EXPECT_FLOAT_EQ(orbit->targetAngle, -90);
}

TEST_F(TouchOrbit, SensitivitiesWeightTheDirection) {
    orbit->SetTouchHorizontalSensitivity(2);
    Drag({10, 10});  // atan2(20, 10) = 63.4 degrees
    // The weighted direction of 63.4 degrees is 18.4 from 45, within the default threshold, so it
    // snaps there. Unweighted, the drag would already be at 45; the weighting must not push it
    // over to 90.
    EXPECT_FLOAT_EQ(orbit->targetAngle, 45);
    EXPECT_FLOAT_EQ(orbit->GetTouchHorizontalSensiticity(), 2);
    EXPECT_FLOAT_EQ(orbit->GetTouchVerticallSensiticity(), 1);
}

TEST_F(TouchOrbit, OnlyTheFirstFingerSteersAndLiftingKeepsTheSide) {
    input.state.fingers().Down(0, kStart);
    input.state.fingers().Down(1, {100, 100});
    game.RunFrames(1);
    input.state.fingers().Move(1, {300, 100});  // second finger drags right: ignored
    game.RunFrames(2);
    // Nothing has come from finger 0 yet, so the angle is still the starting one. Had the second
    // finger steered, its drag to the right would have made it 90.
    EXPECT_FLOAT_EQ(orbit->targetAngle, 180);
    input.state.fingers().Move(0, kStart + glm::vec2(0, 50));
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(orbit->targetAngle, 0);

    input.state.fingers().Up(0, kStart);
    input.state.fingers().Up(1, {300, 100});
    game.RunFrames(2);
    input.state.fingers().Down(0, kStart);  // touching again within the dead zone
    game.RunFrames(1);
    // The offset (3, -3) is about 4.2 long, inside the dead zone: the touch counts as dragging,
    // yet the side chosen before the lift is kept.
    input.state.fingers().Move(0, kStart + glm::vec2(3, -3));
    game.RunFrames(2);
    EXPECT_FLOAT_EQ(orbit->targetAngle, 0);
    EXPECT_TRUE(orbit->isDragging);
}

// Covers the changer's position, which follows its target separately from the angles: a snapped
// angle jumps at once, while the changer needs several ordinary frames to get there.
TEST_F(TouchOrbit, MovesInAStraightLineAndALongFrameReachesTheTargetAtOnce) {
    input.state.fingers().Down(0, kStart);
    game.RunFrames(1);
    input.state.fingers().Move(0, kStart + glm::vec2(100, 0));
    // Move changes the input and not the scene, so this is still the position from which the next
    // frame sets out.
    const glm::vec3 before = position();
    game.RunFrames(1);
    // A tenth of the way from the -z side toward (2, 0.12, 0), on the chord.
    const glm::vec3 expected = before + (glm::vec3(2, 0.12f, 0) - before) * 0.1f;
    EXPECT_NEAR(position().x, expected.x, 1e-5f);
    EXPECT_NEAR(position().z, expected.z, 1e-5f);

    // The follow step grows with the frame time: 0.02 s covers a tenth of the way, so 0.2 s covers
    // all of it. The changer must land on the target and not pass it.
    game.RunFrames(1, 0.2);
    EXPECT_NEAR(position().x, 2, 1e-5f);
    EXPECT_NEAR(position().y, 0.12f, 1e-6f);
    EXPECT_NEAR(position().z, 0, 1e-5f);
    // Facing the centre (a little down: the centre is 0.12 lower), no roll.
    const glm::vec3 toCentre = glm::normalize(-position());
    const glm::vec3 facing = orbit->transform().forward();
    // Both vectors have length 1, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(glm::dot(facing, toCentre), 1, 1e-5f);
    // A right axis that stays level means the changer has not rolled about its view direction.
    EXPECT_NEAR(orbit->transform().right().y, 0, 1e-5f);
}

TEST_F(TouchOrbit, ResetOrbitTakesTheAnglesFromWhereTheChangerStands) {
    orbit->transform().SetPosition({2, 0, 0});
    orbit->ResetOrbitToCurrent();
    EXPECT_FLOAT_EQ(orbit->currentAngle, 90);
    EXPECT_FLOAT_EQ(orbit->targetAngle, 90);
    EXPECT_FLOAT_EQ(orbit->currentPitch, 0);

    orbit->transform().SetPosition({0, 2, 0});  // straight above: pitch 90 shortens the radius
    orbit->ResetOrbitToCurrent();
    EXPECT_FLOAT_EQ(orbit->targetPitch, 90);

    // At the centre itself there is no direction to take angles from, and both fall back to 0.
    orbit->transform().SetPosition({0, 0, 0});
    orbit->ResetOrbitToCurrent();
    EXPECT_FLOAT_EQ(orbit->currentAngle, 0);
    EXPECT_FLOAT_EQ(orbit->currentPitch, 0);

    // Without a centre the reset leaves the angles alone. The changer now stands at -x, which
    // would otherwise give -90, but the 0 from the step before must remain.
    orbit->targetObject = nullptr;
    orbit->transform().SetPosition({-2, 0, 0});
    orbit->ResetOrbitToCurrent();
    EXPECT_FLOAT_EQ(orbit->currentAngle, 0);
    Drag({100, 0});  // without a centre the angles still follow, the changer stays
    EXPECT_FLOAT_EQ(orbit->targetAngle, 90);
    EXPECT_EQ(position(), glm::vec3(-2, 0, 0));
}

// Runs the whole chain from finger to changer to balls in the physics maze, where the tests above
// look at the changer alone.
TEST(TouchSteering, DragRightBringsThreeBallsToThePlusXSideWithinTwoSeconds) {
    HeadlessGame game;
    MazeInput input(game.engine());
    testing::Maze maze;
    game.LoadScene([&](Scene& scene) { maze = testing::BuildMaze(scene); });
    input.state.fingers().Down(0, kStart);
    game.RunFrames(1);
    input.state.fingers().Move(0, kStart + glm::vec2(120, 0));
    auto allOnPlusX = [&] {
        for (GameObject* ball : maze.balls) {
            // One ball short of x = 0.5 is enough to keep the run going, so stragglers count as
            // much as the first to arrive.
            if (ball->transform().position().x < 0.5f) return false;
        }
        return true;
    };
    EXPECT_TRUE(game.RunUntil(allOnPlusX, 100));  // 100 frames of 0.02 s
    for (GameObject* ball : maze.balls) {
        const glm::vec3 p = ball->transform().position();
        // The distance is taken in the floor plane, from x and z. Height is checked on its own
        // below, so a ball that left the maze upward is noticed too.
        EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), 1.89f) << ball->name;  // still inside the rim
        EXPECT_NEAR(p.y, 0.12f, 0.05f) << ball->name;
    }
}

}  // namespace
}  // namespace luvora
