// The attraction force law against its formula, the default falloff, and switching off.
#include "physics/AnimationCurve.h"
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <limits>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks the falloff curve and the attraction force against formulas written out again here, so
// that a slip in the engine's version shows up as a difference. The curve is tested alone first,
// then a table of cases compares single calls of the force law, and the last tests cover zero
// distance and the search for attractors. Only that last test steps the physics; the others
// evaluate directly and depend on no time step.
TEST(AnimationCurve, EvaluatesCubicHermiteAndHoldsTheEndValues) {
    const AnimationCurve curve = Attraction::DefaultFalloff();
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        // The default falloff is 1 at t = 0, crosses zero at 0.5 and returns to 0 at 1. In between
        // it is negative: t = 0.75 gives -(0.0625)(0.5) = -0.03125, a weak push.
        EXPECT_NEAR(curve.Evaluate(t), -(t - 1) * (t - 1) * (2 * t - 1), 1e-6f) << t;
    }
    EXPECT_FLOAT_EQ(curve.Evaluate(-1), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 0);
    // Keys two units apart: tangents are slopes per unit of time, so they scale with the span.
    const AnimationCurve wide({Keyframe{0, 0, 1, 1}, Keyframe{2, 2, 1, 1}});
    // Both slopes are 1, so the curve is the straight line y = t. If the tangents were not
    // multiplied by the span of 2, the result here would be 0.40625 instead of 0.5.
    EXPECT_NEAR(wide.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0);
    // NaN (a ball scaled to 0 reaches here) holds the first value instead of reading past the keys.
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 1);
}

struct ForceCase {
    const char* name;
    float distance;
    bool useMasses, inverseSquare;
    // Distance at which the falloff ends; 0 switches the falloff off, so the force no longer
    // depends on the ratio of distance to range.
    float range;
};

class AttractionForce : public ::testing::TestWithParam<ForceCase> {};

TEST_P(AttractionForce, MatchesTheLaw) {
    const ForceCase c = GetParam();
    HeadlessGame game;
    Rigidbody *ball = nullptr, *changer = nullptr;
    Attraction* pull = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* b = scene.CreateObject("ball");
        ball = b->AddComponent<Rigidbody>();
        ball->mass = 2;
        pull = b->AddComponent<Attraction>();
        GameObject* a = scene.CreateObject("changer");
        // The attractor lies on the negative z axis from the ball, so a pull has a negative z and
        // the other two components must be exactly zero.
        a->transform().SetPosition({0, 0, -c.distance});
        changer = a->AddComponent<Rigidbody>();
        changer->isKinematic = true;
        changer->mass = 3;
        pull->attractorBody = changer;
    });
    pull->strength = 30;
    pull->useMasses = c.useMasses;
    pull->inverseSquare = c.inverseSquare;
    pull->range = c.range;
    // The factors are applied one after another. For "everything": 30 * 6 = 180, the falloff at
    // 1.5 / 5 = 0.3 is 0.196, giving 35.28, and dividing by 1.5 squared leaves 15.68.
    float expected = 30;
    if (c.useMasses) expected *= 2 * 3;
    if (c.range > 0) {
        // Clamping keeps the force at zero beyond the range. At distance 12 and range 10, an
        // unclamped t of 1.2 would give a falloff of -0.056 and so a push.
        const float t = std::min(c.distance / c.range, 1.0f);
        expected *= -(t - 1) * (t - 1) * (2 * t - 1);
    }
    if (c.inverseSquare) expected /= c.distance * c.distance;
    const glm::vec3 force = pull->ForceToward(*ball, *changer);
    // The tolerance grows with forces above 1, where float rounding grows too, and stays at 1e-4
    // for small or negative values.
    EXPECT_NEAR(force.z, -expected, 1e-4f * std::max(1.0f, expected));
    EXPECT_EQ(force.x, 0);
    EXPECT_EQ(force.y, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AttractionForce,
                         ::testing::Values(ForceCase{"near", 0.5f, false, false, 10},
                                           ForceCase{"changerDistance", 2.28f, false, false, 10},
                                           ForceCase{"pushesBeyondHalfRange", 7.5f, false, false, 10},
                                           ForceCase{"outOfRange", 12, false, false, 10},
                                           ForceCase{"masses", 2, true, false, 10},
                                           ForceCase{"inverseSquare", 2, false, true, 10},
                                           ForceCase{"noFalloff", 4, false, false, 0},
                                           ForceCase{"everything", 1.5f, true, true, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Attraction, AtTheAttractorsCentreThereIsNoForce) {
    HeadlessGame game;
    Rigidbody *ball = nullptr, *other = nullptr;
    Attraction* pull = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* b = scene.CreateObject("ball");
        ball = b->AddComponent<Rigidbody>();
        pull = b->AddComponent<Attraction>();
        other = scene.CreateObject("other")->AddComponent<Rigidbody>();
    });
    // Both bodies sit at the origin, so the inverse square would divide by zero. A NaN in the
    // result would also fail the comparison, as NaN equals nothing.
    pull->inverseSquare = true;
    const glm::vec3 force = pull->ForceToward(*ball, *other);
    EXPECT_EQ(force, glm::vec3(0.0f));
}

TEST(Attraction, WithoutAnAttractorEveryOtherBodyPullsAndWithNoneItSwitchesOff) {
    HeadlessGame game;
    Attraction *lonely = nullptr, *pulled = nullptr;
    Rigidbody* body = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* a = scene.CreateObject("a");
        a->AddComponent<Rigidbody>()->useGravity = false;
        lonely = a->AddComponent<Attraction>();
    });
    game.RunFrames(1);
    EXPECT_FALSE(lonely->enabled());

    game.LoadScene([&](Scene& scene) {
        GameObject* a = scene.CreateObject("a");
        body = a->AddComponent<Rigidbody>();
        body->useGravity = false;
        pulled = a->AddComponent<Attraction>();
        for (float x : {1.0f, 2.0f}) {
            GameObject* o = scene.CreateObject("o");
            o->transform().SetPosition({x, 0, 0});
            // Kinematic bodies stay where they were put, so the distances are still 1 and 2 when
            // the force is computed.
            o->AddComponent<Rigidbody>()->isKinematic = true;
        }
    });
    game.RunFrames(1);
    EXPECT_TRUE(pulled->enabled());
    const float f =
        10 * (Attraction::DefaultFalloff().Evaluate(0.1f) + Attraction::DefaultFalloff().Evaluate(0.2f));
    // With falloffs of 0.648 and 0.384 the two pulls add up to 10.32, and one step of 0.02 s on a
    // mass of 1 gives 0.2064.
    EXPECT_NEAR(body->velocity().x, f * 0.02f, 1e-5f);
}

}  // namespace
}  // namespace luvora
