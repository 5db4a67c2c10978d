// The virtual device's gravity for key and stick states.
#include "engine/input/VirtualTilt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace luvora {
namespace {

// Checks the gravity vector that a virtual device gives for held keys or a stick. Each TiltCase
// pairs a set of controls, built by Keys or Stick, with the unit vector expected once the tilt has
// settled. Update moves the tilt towards its target at a limited speed, so a case is held for many
// frames before gravity() is read.
struct TiltCase {
    const char* name;
    VirtualTilt::Controls controls;
    glm::vec3 gravity;
};

// With one axis at full tilt, kS is the sideways part of the unit vector and kC the part still
// pointing down.
const float kS = std::sin(glm::radians(VirtualTilt::kMaxTiltDegrees));
const float kC = std::cos(glm::radians(VirtualTilt::kMaxTiltDegrees));

VirtualTilt::Controls Keys(bool left, bool right, bool up, bool down) {
    VirtualTilt::Controls c;
    c.left = left;
    c.right = right;
    c.up = up;
    c.down = down;
    return c;
}

VirtualTilt::Controls Stick(float x, float y) {
    VirtualTilt::Controls c;
    c.stick = {x, y};
    return c;
}

class VirtualTiltGravity : public testing::TestWithParam<TiltCase> {};

TEST_P(VirtualTiltGravity, SettlesOnTheExpectedVector) {
    VirtualTilt tilt;
    for (int i = 0; i < 60; ++i) tilt.Update(GetParam().controls, 1.0f / 60.0f);  // one second held
    const glm::vec3 g = tilt.gravity();
    EXPECT_NEAR(g.x, GetParam().gravity.x, 1e-4f);
    EXPECT_NEAR(g.y, GetParam().gravity.y, 1e-4f);
    EXPECT_NEAR(g.z, GetParam().gravity.z, 1e-4f);
    // Tilting turns the vector without stretching it, so the length must stay 1 even with both
    // axes tilted.
    EXPECT_NEAR(glm::length(g), 1.0f, 1e-5f);
}

// With two axes the tilts multiply: up puts kS into y and leaves kC, which right then splits into
// kS * kC and -kC * kC. The squares still add up to 1. The stick at (0.1, 0.05) is about 0.11 long
// and reads as flat.
INSTANTIATE_TEST_SUITE_P(
    States, VirtualTiltGravity,
    testing::Values(TiltCase{"flat", Keys(false, false, false, false), {0, 0, -1}},
                    TiltCase{"right", Keys(false, true, false, false), {kS, 0, -kC}},
                    TiltCase{"left", Keys(true, false, false, false), {-kS, 0, -kC}},
                    TiltCase{"up", Keys(false, false, true, false), {0, kS, -kC}},
                    TiltCase{"upAndRight", Keys(false, true, true, false), {kS * kC, kS, -kC * kC}},
                    TiltCase{"oppositeKeysCancel", Keys(true, true, false, false), {0, 0, -1}},
                    TiltCase{"stickDown", Stick(0, -1), {0, -kS, -kC}},
                    TiltCase{"stickInDeadZone", Stick(0.1f, 0.05f), {0, 0, -1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(VirtualTilt, KeysEaseInAndReturnWhenReleased) {
    VirtualTilt tilt;
    tilt.Update(Keys(false, true, false, false), 0.1f);
    // Still on the way: the roll is speed times time, before the limit is reached.
    EXPECT_NEAR(tilt.rollDegrees(), VirtualTilt::kTiltSpeed * 0.1f, 1e-4f);
    tilt.Update(Keys(false, false, false, false), 1.0f);
    // Exactly zero, since the return must stop at level and neither overshoot nor creep towards
    // it.
    EXPECT_EQ(tilt.rollDegrees(), 0.0f);
}

}  // namespace
}  // namespace luvora
