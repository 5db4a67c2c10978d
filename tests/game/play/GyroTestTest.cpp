// Tilt controls: calibration timing and messages, the fallback, smoothing, speed cap, orbit.
#include "game/play/GyroTest.h"
#include "game/play/GyroTest2.h"
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::MazeInput;

/// One weightless ball with a GyroTest and nothing else pushing it.
class Tilt : public ::testing::Test {
protected:
    // Set the gravity reading before calling this: with autoCalibrate off, the pose read in the
    // first frame becomes the reference against which later tilts are measured.
    void Load(bool autoCalibrate = false) {
        game.LoadScene([&](Scene& scene) {
            GameObject* ball = scene.CreateObject("ball");
            body = ball->AddComponent<Rigidbody>();
            body->useGravity = false;
            tilt = ball->AddComponent<GyroTest>();
            tilt->autoCalibrate = autoCalibrate;
        });
    }
    // Compares whole lines, so a change in a message's wording or punctuation fails the tests that
    // look for it.
    bool Logged(const std::string& text) {
        for (const auto& line : game.log().Texts()) {
            if (line == text) return true;
        }
        return false;
    }

    HeadlessGame game;
    MazeInput input{game.engine()};
    Rigidbody* body = nullptr;
    GyroTest* tilt = nullptr;
};

TEST_F(Tilt, AutoCalibrationRetriesEveryTenthOfASecondUntilTheGyroscopeReads) {
    // A gravity of zero stands for a gyroscope that has no reading yet; calibration must not
    // accept it as a reference pose.
    input.state.SetGravity({0, 0, 0});
    Load(true);
    game.RunFrames(1);  // the routine starts with the component
    const double started = Time::time();
    double calibratedAt = -1;
    // The limit of 60 frames, 1.2 s, ends the loop if calibration never happens; calibratedAt then
    // stays -1 and the check below fails.
    for (int frame = 0; frame < 60 && calibratedAt < 0; ++frame) {
        // The reading appears between the third attempt at 0.7 s and the fourth at 0.8 s, so
        // calibration has to wait for the next retry. The 1e-9 absorbs rounding in the summed
        // frame times.
        if (Time::time() - started >= 0.75 - 1e-9) input.state.SetGravity({0, 0, -1});
        game.RunFrames(1);
        if (tilt->hasCalibrated) calibratedAt = Time::time() - started;
    }
    // Attempts 0.5, 0.6 and 0.7 s after start fail; the fourth, at 0.8 s, succeeds.
    EXPECT_NEAR(calibratedAt, 0.8, 0.005);
    EXPECT_EQ(tilt->referenceGravity, glm::vec3(0, 0, -1));
    EXPECT_TRUE(Logged("Gyro auto-calibrated (gravity magnitude=1.0000)."));
    EXPECT_TRUE(Input::gyroEnabled());
}

TEST_F(Tilt, AutoCalibrationGivesUpAfterSixAttemptsWithAWarning) {
    input.state.SetGravity({0, 0, 0});
    Load(true);
    game.RunFrames(54);  // 1.08 s: the sixth attempt's wait is not over
    EXPECT_FALSE(Logged("Gyro auto-calibration failed (gravity near zero). Falling back if enabled."));
    // The first frame starts the routine, so 56 frames put it at 55 * 0.02 = 1.1 s: the first wait
    // of 0.5 s and six of 0.1 s. The warning comes after the last of those waits, not straight
    // after the sixth attempt at 1.0 s.
    game.RunFrames(2);
    EXPECT_TRUE(Logged("Gyro auto-calibration failed (gravity near zero). Falling back if enabled."));
    EXPECT_FALSE(tilt->hasCalibrated);
}

TEST_F(Tilt, FirstStepOfATiltAfterCalibration) {
    input.state.SetGravity({0, 0, -1});
    Load();
    game.RunFrames(1);
    EXPECT_TRUE(Logged("Gyro calibrated at Start."));
    input.state.SetGravity({0.3f, 0, -1});
    game.RunFrames(1);
    EXPECT_NEAR(tilt->smoothedMove.x, -0.264f, 1e-6f);
    EXPECT_NEAR(body->velocity().x, -2.64f * 0.02f, 1e-6f);  // acceleration, whatever the mass
    EXPECT_EQ(body->velocity().y, 0);
}

TEST_F(Tilt, AtTheCalibratedPoseTheRawAccelerometerTakesOver) {
    // Calibrated while held upright: the accelerometer's -1 along y steers toward +z.
    input.state.SetGravity({0, -1, 0});
    input.state.SetAcceleration({0, -1, 0});
    Load();
    game.RunFrames(2);
    // Two steps toward an input of 1: the first gives 0.88, the second keeps 0.12 of that and adds
    // 0.88 again, 0.9856 in all.
    EXPECT_NEAR(tilt->smoothedMove.z, 0.88f + 0.12f * 0.88f, 1e-5f);
    EXPECT_GT(body->velocity().z, 0);
    EXPECT_TRUE(Logged("Using the accelerometer reading as the tilt fallback."));

    // Calibrated flat and still: the accelerometer reads about (0, 0) in x/y, inside the dead zone.
    tilt->smoothedMove = glm::vec3(0.0f);
    // Setting the reference by hand to the same vector as the gravity below makes the tilt zero,
    // so the accelerometer is consulted again, this time in a flat pose.
    tilt->referenceGravity = glm::vec3(0, 0, -1);
    input.state.SetGravity({0, 0, -1});
    input.state.SetAcceleration({0.01f, -0.02f, -1});
    // Clears the speed gained in the first half; nothing slows this ball, so it would otherwise
    // still be moving at the end.
    body->SetVelocity(glm::vec3(0.0f));
    game.RunFrames(3);
    EXPECT_EQ(tilt->smoothedMove, glm::vec3(0.0f));
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
}

TEST_F(Tilt, TheFallbackIsLoggedWhenItStartsNotOnEveryStep) {
    // Counts whole matching lines, since the test is about how often the message appears and not
    // just whether it does.
    const auto fallbackLines = [&] {
        const auto texts = game.log().Texts();
        return std::count(texts.begin(), texts.end(),
                          "Using the accelerometer reading as the tilt fallback.");
    };
    input.state.SetGravity({0, -1, 0});  // calibrated here, so the reading is zero: fallback
    input.state.SetAcceleration({0, -1, 0});
    Load();
    game.RunFrames(30);
    EXPECT_EQ(fallbackLines(), 1);
    input.state.SetGravity({0.3f, -1, 0});  // the gyroscope reads a tilt again
    game.RunFrames(5);
    // Going back to the gyroscope adds no line of its own, but it ends the fallback, so that the
    // next one is announced again as a new start.
    EXPECT_EQ(fallbackLines(), 1);
    input.state.SetGravity({0, -1, 0});
    game.RunFrames(10);
    EXPECT_EQ(fallbackLines(), 2);
}

// Smoothing is the share of the old value that is kept, limited to 0 to 1. At 1 the move stays at
// 0, at 0 it takes the full -0.3. Without the limit, 1.5 would give 0.15 in the wrong direction
// and -0.5 would overshoot to -0.45.
TEST_F(Tilt, SmoothingClampsToItsEnds) {
    input.state.SetGravity({0, 0, -1});
    Load();
    game.RunFrames(1);
    input.state.SetGravity({0.3f, 0, -1});
    for (auto [smoothing, expected] :
         {std::pair{1.0f, 0.0f}, std::pair{1.5f, 0.0f}, std::pair{0.0f, -0.3f}, std::pair{-0.5f, -0.3f}}) {
        // Each pass starts from rest; otherwise the value from the pass before would be blended
        // into the result.
        tilt->smoothedMove = glm::vec3(0.0f);
        tilt->smoothing = smoothing;
        game.RunFrames(1);
        EXPECT_NEAR(tilt->smoothedMove.x, expected, 1e-6f) << smoothing;
    }
}

TEST_F(Tilt, SpeedIsCappedInTheSameDirection) {
    input.state.SetGravity({0, 0, -1});
    Load();
    game.RunFrames(1);
    body->SetVelocity({0, 0, 8});  // no tilt: the force is zero, the cap alone acts
    game.RunFrames(1);
    EXPECT_NEAR(body->velocity().z, 6, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 0, 1e-6f);
    // A maximum of 0 switches the cap off. Taken as a real limit it would stop the ball, but the
    // speed of 8 must remain.
    tilt->maxSpeed = 0;
    body->SetVelocity({0, 0, 8});
    game.RunFrames(1);
    EXPECT_NEAR(body->velocity().z, 8, 1e-5f);
}

TEST(Tilt2, TiltSetsTheOrbitTargets) {
    HeadlessGame game;
    MazeInput input(game.engine());
    GyroTest2* orbit = nullptr;
    input.state.SetGravity({0, 0, -1});
    game.LoadScene([&](Scene& scene) {
        GameObject* centre = scene.CreateObject("centre");
        orbit = scene.CreateObject("changer")->AddComponent<GyroTest2>();
        orbit->autoCalibrate = false;
        orbit->targetObject = centre;
    });
    game.RunFrames(1);
    EXPECT_TRUE(game.log().Entries().empty());  // its immediate calibration is silent
    // The pitch is 45 degrees for each unit of tilt, so 0.5 gives 22.5. The forward tilt leaves
    // the orbit angle at 0.
    input.state.SetGravity({0, 0.5f, -1});
    game.RunFrames(1);
    EXPECT_NEAR(orbit->targetAngle, 0, 1e-5f);
    EXPECT_NEAR(orbit->targetPitch, 22.5f, 1e-5f);
    // A tilt of 2 would give 90 degrees; the pitch stops at its limit of 45.
    input.state.SetGravity({0, 2, -1});
    game.RunFrames(1);
    EXPECT_NEAR(orbit->targetPitch, 45, 1e-5f);
    // A sideways tilt alone turns the orbit angle to 90: the angle comes from the direction of the
    // tilt, the pitch from its y part.
    input.state.SetGravity({0.5f, 0, -1});
    game.RunFrames(1);
    EXPECT_NEAR(orbit->targetAngle, 90, 1e-4f);
    orbit->Calibrate();
    EXPECT_EQ(game.log().Texts().back(), "GyroTest2: manual calibration complete.");
}

}  // namespace
}  // namespace luvora
