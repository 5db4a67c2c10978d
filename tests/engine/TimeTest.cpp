// The clock: scaled and real deltas, the clamp, fixed steps and their cap.
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Runs frames of chosen length and checks how the clock turns them into scaled time and fixed
// steps. StepCounter sits in the scene, counts the FixedUpdate calls it gets and keeps the delta
// it saw there. In the table test the scene is loaded first, then the time scale is set, then the
// frames run, so each of those frames uses the chosen scale.
class StepCounter : public Component {
public:
    int fixedSteps = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixedSteps;
        lastFixedDelta = Time::deltaTime();
    }
};

struct StepCase {
    double frame;
    double timeScale;
    int frames;
    int expectedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, FollowScaledTimeAtTwentyMilliseconds) {
    HeadlessGame game;
    StepCounter* counter = nullptr;
    game.LoadScene([&](Scene& s) { counter = s.CreateObject("c")->AddComponent<StepCounter>(); });
    Time::SetTimeScale(static_cast<float>(GetParam().timeScale));
    game.RunFrames(GetParam().frames, GetParam().frame);
    EXPECT_EQ(counter->fixedSteps, GetParam().expectedSteps);
}

// A step is 0.02 s of scaled time, and what is left over carries to the next frame. At half speed
// a 0.1 s frame adds 0.05 s, or 2.5 steps, so ten frames give 25. A frame of 0.3 s would need 15
// steps and one of 2.0 s, clamped to 1/3 s, would need 16; both stop at 8.
INSTANTIATE_TEST_SUITE_P(Table, FixedSteps,
                         ::testing::Values(StepCase{0.02, 1, 50, 50},   // one step a frame
                                           StepCase{0.1, 1, 10, 50},    // five a frame, no rounding loss
                                           StepCase{0.01, 1, 100, 50},  // one every other frame
                                           StepCase{0.1, 0.5, 10, 25},  // half speed
                                           StepCase{0.1, 0, 10, 0},     // paused
                                           StepCase{0.3, 1, 1, 8},      // capped at 8 a frame
                                           StepCase{2.0, 1, 1, 8}),
                         luvora::cases::NamedBy([](const StepCase& c) {
                             return "Frame" + luvora::cases::NumberName(c.frame) + "Scale" +
                                    luvora::cases::NumberName(c.timeScale) + "Times" +
                                    std::to_string(c.frames);
                         }));  // clamped, then capped

TEST(Clock, ClampsTheScaledDeltaButNotTheRealOne) {
    HeadlessGame game;
    StepCounter* counter = nullptr;
    game.LoadScene([&](Scene& s) { counter = s.CreateObject("c")->AddComponent<StepCounter>(); });
    game.RunFrames(1, 2.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.0);
    EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);  // inside FixedUpdate, the fixed step
    EXPECT_EQ(Time::frameCount(), 1u);
    Time::SetTimeScale(0);
    // A scale of 0 stops the scaled delta, while the real one goes on.
    game.RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
}

}  // namespace
}  // namespace luvora
