// Single tweens: each kind reaches its end, delays, loops, punches and the default clock.
#include "TweenFixture.h"
#include "engine/tween/Punch.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using TweenTest = testing::TweenFixture;

/// One tween kind: how to start it (Linear, 1 s, from 1 to 3) and how to read what it moves.
struct KindCase {
    const char* name;
    // Returns the handle before an ease is set, so the test can add Linear and its callback. The
    // float is passed by reference because the value kind animates that variable itself, which
    // must outlive the tween.
    std::function<Tween(TweenManager&, GameObject&, float&)> make;
    // Gets both the object and the plain value; each kind reads the one it moves and ignores the
    // other.
    std::function<float(const GameObject&, float)> read;
};

class TweenKinds : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(TweenKinds, MoveFromTheStartValueToExactlyTheEndThenCallBackOnce) {
    // The value, scale and position all start at 1, so the same expected numbers hold for each
    // kind: 1 + 2 * 0.5 = 2 after half a second, then 3.
    float value = 1;
    object.transform().SetLocalScale(glm::vec3(1));
    object.transform().SetPosition(glm::vec3(1));
    int completions = 0;
    Tween tween =
        GetParam().make(tweens, object, value).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Run(2, 0.25);
    EXPECT_FLOAT_EQ(GetParam().read(object, value), 2.0f);
    EXPECT_TRUE(tween.IsActive());
    // The time reaches 1.25 s. The end must be the given value itself, not 3.5 and not a rounded
    // near miss, so the comparison is exact.
    Run(3, 0.25);  // overshoots the end by a frame
    EXPECT_EQ(GetParam().read(object, value), 3.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    TweenEachKind, TweenKinds,
    ::testing::Values(KindCase{"Scale",
                               [](TweenManager& m, GameObject& o, float&) {
                                   // The case reads z, so it also shows that the scale is applied
                                   // beyond the x axis.
                                   return m.ScaleTo(o.transform(), glm::vec3(3), 1);
                               },
                               [](const GameObject& o, float) { return o.transform().localScale().z; }},
                      KindCase{"Move",
                               [](TweenManager& m, GameObject& o, float&) {
                                   return m.MoveTo(o.transform(), glm::vec3(3), 1);
                               },
                               [](const GameObject& o, float) { return o.transform().position().x; }},
                      KindCase{"MoveY",
                               [](TweenManager& m, GameObject& o, float&) {
                                   // Axis 1 is y, the second component of the position.
                                   return m.MoveAxisTo(o.transform(), 1, 3, 1);
                               },
                               [](const GameObject& o, float) { return o.transform().position().y; }},
                      KindCase{"Value",
                               [](TweenManager& m, GameObject& o, float& v) {
                                   // The object only marks whom the tween belongs to here; the
                                   // getter and setter capture the test's variable and do the
                                   // actual reading and writing.
                                   return m.To(
                                       &o, [&v] { return v; }, [&v](float x) { v = x; }, 3, 1);
                               },
                               [](const GameObject&, float v) { return v; }}),
    [](const ::testing::TestParamInfo<KindCase>& kind) { return kind.param.name; });

TEST_F(TweenTest, EaseShapesTheProgressAndTheDefaultIsOutQuad) {
    // InQuad squares the progress, so half time gives 0.5 * 0.5 = 0.25 of the way from 1 to 2.
    tweens.ScaleTo(transform(), glm::vec3(2), 1).SetEase(Ease::InQuad);
    Run(1, 0.5);
    EXPECT_FLOAT_EQ(sx(), 1.25f);
    GameObject other("other");
    // No ease is set, so the default applies: OutQuad gives 1 - 0.5 * 0.5 = 0.75 at half time. A
    // second object is used because the first tween is still finishing on the fixture's own.
    tweens.ScaleTo(other.transform(), glm::vec3(2), 1);
    Run(1, 0.5);
    EXPECT_FLOAT_EQ(other.transform().localScale().x, 1.75f);
}

TEST_F(TweenTest, MovingOneAxisLeavesTheOthersToOtherCode) {
    tweens.MoveAxisTo(transform(), 1, 4, 1).SetEase(Ease::Linear);
    Run(1, 0.5);
    // Stands for other code that moves x and z while the tween owns y, which is 2 at this point. A
    // tween that wrote back a whole stored position would undo the 7 and the -2 in the next frame;
    // instead y goes on to 4 * 0.75 = 3.
    object.transform().SetPosition({7, object.transform().position().y, -2});
    Run(1, 0.25);
    EXPECT_EQ(object.transform().position(), glm::vec3(7, 3, -2));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartValueIsReadWhenItEnds) {
    tweens.ScaleTo(transform(), glm::vec3(3), 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(1, 0.25);
    EXPECT_EQ(sx(), 1.0f);
    object.transform().SetLocalScale(glm::vec3(2));  // changed during the delay
    // With the start read after the delay, the value is 2 + 1 * 0.25 = 2.25. A start read at
    // creation would give 1 + 2 * 0.25 = 1.5.
    Run(1, 0.5);                                     // 0.25 s past the delay counts
    EXPECT_FLOAT_EQ(sx(), 2.25f);
}

TEST_F(TweenTest, YoyoPlaysBackToTheStartOnOddRounds) {
    Tween tween = tweens.MoveAxisTo(transform(), 1, 1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The eight samples cover both 1 s rounds. The fourth falls on the turn and must show the end
    // value 1, not the start of a new round.
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
        Run(1, 0.25);
        seen.push_back(y());
    }
    EXPECT_THAT(seen, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, RestartJumpsBackToTheStartEachRound) {
    int completions = 0;
    // SetLoops without a type restarts each round. The callback belongs to the tween as a whole
    // and runs after the last round.
    tweens.MoveAxisTo(transform(), 1, 1, 1).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
        ++completions;
    });
    // 1.25 s is a quarter into the second round. The next seven frames reach exactly 3 s, where
    // the tween must rest at its end instead of wrapping back to 0.
    Run(5, 0.25);
    EXPECT_FLOAT_EQ(y(), 0.25f);
    Run(7, 0.25);
    EXPECT_EQ(y(), 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessYoyoAfterADelayKeepsSwingingBetweenItsEnds) {
    // A gate bobbing up 0.5 and back every 2 s after 1 s, for a long session.
    object.transform().SetPosition({0, 2, 0});
    int completions = 0;
    tweens.MoveAxisTo(transform(), 1, 2.5f, 2)
        .SetEase(Ease::InOutSine)
        .SetLoops(kInfiniteLoops, LoopType::Yoyo)
        .SetDelay(1)
        .OnComplete([&] { ++completions; });
    // At 0.75 s the tween is still inside its 1 s delay.
    Run(3, 0.25);
    EXPECT_EQ(y(), 2.0f);
    Run(5, 0.25);  // 1 s into the first round: half way on the sine
    EXPECT_FLOAT_EQ(y(), 2.25f);
    // Both extremes start outside the range of the motion, so the first sample replaces them.
    float low = 10;
    float high = -10;
    // This adds 4000 s to a running tween, so a clock that loses accuracy as it grows would show
    // in the final position. The sine is steepest half way, about 0.39 units per second here, so
    // the tolerance of 0.001 allows a drift of roughly 2.5 ms.
    for (int i = 0; i < 100000; ++i) {  // over an hour of frames at 25 per second
        Run(1, 0.04);
        low = std::min(low, y());
        high = std::max(high, y());
    }
    // The first pair of checks forbids leaving the range, the second demands that both ends are
    // really reached. Fifty frames of 0.04 s make one 2 s round, so samples fall on or very near
    // the turns.
    EXPECT_GE(low, 2.0f);
    EXPECT_LE(high, 2.5f);
    EXPECT_NEAR(low, 2.0f, 1e-4f);
    EXPECT_NEAR(high, 2.5f, 1e-4f);
    // 4001 s into the rounds: 2000 whole rounds and half of the next rise.
    EXPECT_NEAR(y(), 2.25f, 1e-3f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}

struct PunchCase {
    glm::vec3 punch;
    float duration;
    // The number of waves within the duration; 0 gives one push without a backward swing.
    int vibrato;
    // The share of the punch used when swinging past the start: 0 allows no swing to the other
    // side, 1 gives it full strength before the decay.
    float elasticity;
};

class TweenPunch : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(TweenPunch, PushesByThePunchAndEndsExactlyAtTheStartScale) {
    const PunchCase& c = GetParam();
    // Uneven start values, so that adding and removing the punch could leave a rounding error if
    // the end were not set to the start itself.
    const glm::vec3 start(1.1591f, 1.1591f, 0.7f);
    object.transform().SetLocalScale(start);
    Tween tween = tweens.PunchScale(transform(), c.punch, c.duration, c.vibrato, c.elasticity);
    float highest = -1;
    float lowest = 10;
    while (tween.IsActive()) {
        Run(1, 1.0 / 600.0);  // frames that do not divide the duration
        // The offset from the start is tracked on x alone, which is nonzero in each case of the
        // table.
        highest = std::max(highest, object.transform().localScale().x - start.x);
        lowest = std::min(lowest, object.transform().localScale().x - start.x);
    }
    EXPECT_EQ(object.transform().localScale(), start);
    // The 1 percent tolerance is there because a frame seldom falls right on the crest.
    EXPECT_NEAR(highest, c.punch.x, c.punch.x * 0.01f);
    if (c.elasticity == 0 || c.vibrato == 0) {
        EXPECT_GE(lowest, 0.0f);  // never swings past the start
    } else {
        // The backward swing is weaker because the wave decays. With one wave and elasticity 0.6
        // the curve's low point, at three quarters of the time, is 0.6 * 0.25 / 0.75 = 0.2 of the
        // punch, well beyond the 5 percent asked for.
        EXPECT_LT(lowest, -c.punch.x * 0.05f);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TweenPunchTable, TweenPunch, ::testing::Values(
    PunchCase{{0.06f, 0.06f, 0}, 0.15f, 1, 1},          // carousel arrow
    PunchCase{{0.08f, 0.08f, 0.08f}, 0.18f, 1, 0.6f},   // buy button
    PunchCase{{0.048f, 0.048f, 0.048f}, 0.25f, 2, 0.6f},  // refusal
    PunchCase{{0.2f, 0.2f, 0.2f}, 0.5f, 10, 1},
    PunchCase{{0.1f, 0.1f, 0.1f}, 0.3f, 3, 0},
    PunchCase{{0.1f, 0.1f, 0.1f}, 0.3f, 0, 0.5f}),
                         luvora::cases::NamedBy([](const PunchCase& c) { return "Punch" + luvora::cases::NumberName(c.punch.x) + "For" + luvora::cases::NumberName(c.duration) + "Vibrato" + std::to_string(c.vibrato) + "Elasticity" + luvora::cases::NumberName(c.elasticity); }));     // vibrato 0: one push out and back
// clang-format on

TEST(TweenPunchCurve, RisesToThePunchAtTheFirstCrestAndDecaysToZero) {
    EXPECT_EQ(PunchOffset(0, 2, 1), 0.0f);
    EXPECT_FLOAT_EQ(PunchOffset(0.125f, 2, 1), 1.0f);  // first crest of two waves
    // Three quarters through the first of two waves is 0.375, the first low point. Elasticity
    // halves it, and the linear decay is measured against the first crest at 0.125, so that the
    // crest itself is exactly 1: -0.5 * 0.625 / 0.875 is about -0.357.
    EXPECT_FLOAT_EQ(PunchOffset(0.375f, 2, 0.5f), -0.5f * (1 - 0.375f) / (1 - 0.125f));
    EXPECT_EQ(PunchOffset(1, 2, 1), 0.0f);
}

TEST(TweenDefaultMode, AppliesOnlyToTweensCreatedAfterItIsSet) {
    TweenManager tweens;
    GameObject before("before"), after("after"), pinned("pinned");
    tweens.ScaleTo(before.transform(), glm::vec3(2), 1);
    // The mode is taken when a tween is created, so the tween made above keeps game time.
    // SetUpdate on a single tween overrides the default.
    tweens.SetDefaultUpdateMode(UpdateMode::RealTime);
    tweens.ScaleTo(after.transform(), glm::vec3(2), 1);
    tweens.ScaleTo(pinned.transform(), glm::vec3(2), 1).SetUpdate(UpdateMode::GameTime);
    // The first argument is game time and the second real time, which the fixture's Run cannot set
    // apart.
    tweens.Update(0, 0.5);  // the game is paused; real time goes on
    EXPECT_EQ(before.transform().localScale().x, 1.0f);
    // The default ease applies, so the check asks for movement and not for a particular value.
    EXPECT_GT(after.transform().localScale().x, 1.0f);
    EXPECT_EQ(pinned.transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace luvora
