// Easing curves: values at sample points against the standard equations, and exact ends.
#include "engine/tween/Ease.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

// Compares easing curves with reference values and checks what the curves have in common.
// EvaluateEase takes a curve and a progress t and gives the eased value; an EaseCase is one such
// sample. A second suite walks through the Ease values by number and checks exact ends, clamping
// and the absence of jumps. The last test looks at the middle of the in-out curves.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

class EaseSample : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseSample, MatchesTheStandardCurve) {
    const EaseCase& c = GetParam();
    // Sines and bounces are rounded in float, hence the small tolerance.
    EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
}

// Reference values worked out from the equations independently of the code.
// clang-format off
INSTANTIATE_TEST_SUITE_P(EaseTable, EaseSample, testing::Values(
    EaseCase{Ease::Linear, 0.3f, 0.3f},
    EaseCase{Ease::InSine, 0.5f, 0.2928932f},
    EaseCase{Ease::OutSine, 0.5f, 0.7071068f},
    EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
    EaseCase{Ease::InOutSine, 0.75f, 0.8535534f},
    EaseCase{Ease::InQuad, 0.5f, 0.25f},
    EaseCase{Ease::OutQuad, 0.5f, 0.75f},
    EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
    EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
    EaseCase{Ease::InCubic, 0.5f, 0.125f},
    EaseCase{Ease::OutCubic, 0.5f, 0.875f},
    EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
    EaseCase{Ease::InOutCubic, 0.75f, 0.9375f},
    EaseCase{Ease::InBack, 0.3f, -0.0801995f},     // dips below the start
    EaseCase{Ease::InBack, 0.5f, -0.0876975f},
    EaseCase{Ease::OutBack, 0.5f, 1.0876975f},     // overshoots the end
    EaseCase{Ease::OutBack, 0.7f, 1.0801995f},
    EaseCase{Ease::InOutBack, 0.25f, -0.0996818f},
    EaseCase{Ease::InOutBack, 0.75f, 1.0996818f},
    EaseCase{Ease::OutBounce, 0.2f, 0.3025f},      // first arc
    EaseCase{Ease::OutBounce, 0.5f, 0.765625f},    // second
    EaseCase{Ease::OutBounce, 0.8f, 0.94f},        // third
    EaseCase{Ease::OutBounce, 0.95f, 0.9845312f},  // last
    EaseCase{Ease::InBounce, 0.1f, 0.011875f},
    EaseCase{Ease::InBounce, 0.5f, 0.234375f},
    EaseCase{Ease::InOutBounce, 0.25f, 0.1171875f},
    EaseCase{Ease::InOutBounce, 0.75f, 0.8828125f}),
                         luvora::cases::NamedBy([](const EaseCase& c) { return EaseName(c.ease) + std::string("At") + luvora::cases::NumberName(c.t); }));
// clang-format on

class EaseEveryCurve : public testing::TestWithParam<int> {};

TEST_P(EaseEveryCurve, EndsExactlyAtZeroAndOneAndClampsOutside) {
    // The parameter is a plain number, so the enum's values must run from 0 without gaps for the
    // cast to name a real curve.
    const auto ease = static_cast<Ease>(GetParam());
    // Exact on purpose: an animation that stopped just short of 1 would leave its object slightly
    // off its target.
    EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
    // This holds for the Back curves too, which leave the range 0 to 1 on the way but not outside
    // it.
    EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f);
    EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f);
    // Every curve is close to its ends just inside them: no jump at either end.
    EXPECT_NEAR(EvaluateEase(ease, 1e-4f), 0.0f, 1e-2f);
    // A curve that is merely snapped to its end at t = 1 would pass the exact checks; a sample
    // 0.0001 before the end shows the gap.
    EXPECT_NEAR(EvaluateEase(ease, 1.0f - 1e-4f), 1.0f, 1e-2f);
}

// Range leaves out its upper end, so the last curve tested is kEaseCount - 1.
INSTANTIATE_TEST_SUITE_P(EaseAll, EaseEveryCurve, testing::Range(0, kEaseCount),
                         [](const testing::TestParamInfo<int>& curve) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so EaseName must give each curve such a name.
                             return EaseName(static_cast<Ease>(curve.param));
                         });

// The halves of an in-out curve mirror each other about the middle, as with InOutQuad's 0.125 at
// 0.25 and 0.875 at 0.75, so they have to meet at 0.5.
TEST(EaseInOut, PassesTheMiddleAtOneHalf) {
    for (Ease ease :
         {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutBack, Ease::InOutBounce}) {
        EXPECT_NEAR(EvaluateEase(ease, 0.5f), 0.5f, 1e-6f) << EaseName(ease);
    }
}

}  // namespace
}  // namespace luvora
