// Sequences: items in turn, intervals, joins, callbacks in order, loops and late changes.
#include "TweenFixture.h"
#include "engine/Log.h"
#include "support/CaseNames.h"

#include <gmock/gmock.h>

#include <cmath>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using TweenSequenceTest = testing::TweenFixture;

TEST_F(TweenSequenceTest, BumpScalesUpThenBackFromWhereTheFirstEnded) {
    TweenSequence bump = tweens.Sequence();
    bump.Append(tweens.ScaleTo(transform(), glm::vec3(1.15f), 0.05f).SetEase(Ease::OutBounce))
        .Append(tweens.ScaleTo(transform(), glm::vec3(1), 0.05f).SetEase(Ease::InBounce))
        .OnComplete(Note("done"));
    // Each half lasts 0.05 s, so one frame is half way up: 1 plus half-time bounce progress times
    // the 0.15 rise.
    Run(1, 0.025);
    EXPECT_FLOAT_EQ(sx(), 1.0f + 0.15f * EvaluateEase(Ease::OutBounce, 0.5f));
    // Both tweens were created while the scale was 1. Had the second read its start value then, it
    // would run from 1 to 1 and the bump would snap back; it has to read the start when its turn
    // comes.
    Run(2, 0.025);  // half way down: the second tween started from 1.15
    EXPECT_FLOAT_EQ(sx(), 1.15f - 0.15f * EvaluateEase(Ease::InBounce, 0.5f));
    EXPECT_TRUE(log.empty());
    // The sequence lasts 0.1 s and these frames reach 0.125 s, which leaves room for rounding in
    // the sums of 0.025 and 0.05.
    Run(2, 0.025);
    EXPECT_EQ(sx(), 1.0f);
    EXPECT_THAT(log, ElementsAre("done"));
    EXPECT_FALSE(bump.IsActive());
}

/// The popup of a coin bonus: grow, hold, shrink, with callbacks along the way.
class TweenSequenceOrder : public testing::TweenFixture, public ::testing::WithParamInterface<double> {};

TEST_P(TweenSequenceOrder, CallbacksAndCompletionsRunInTimelineOrderWhateverTheFrameLength) {
    object.transform().SetLocalScale(glm::vec3(0));
    TweenSequence popup = tweens.Sequence();
    popup.AppendCallback(Note("begin"))
        .Append(tweens.ScaleTo(transform(), glm::vec3(1), 0.25f).OnComplete(Note("grown")))
        .AppendInterval(0.25f)
        .AppendCallback(Note("held"))
        .Append(tweens.ScaleTo(transform(), glm::vec3(0), 0.25f).OnComplete(Note("shrunk")))
        .AppendCallback(Note("last"))
        .OnComplete(Note("done"));
    const double frame = GetParam();
    int frames = 0;
    // The cap turns a sequence that never ends into a failed check instead of a hang.
    while (popup.IsActive() && frames < 1000) {
        Run(1, frame);
        ++frames;
    }
    EXPECT_THAT(log, ElementsAre("begin", "grown", "held", "shrunk", "last", "done"));
    EXPECT_EQ(sx(), 0.0f);
    // The timeline is 0.75 s long: 0.3 s frames give 2.5, rounded up to 3, and a 5 s frame gives
    // 1. Taking off 1e-9 keeps a quotient that should be whole, such as 0.75 / 0.125 = 6, from
    // being rounded up to the next number.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(0.75 / frame - 1e-9)));
}

// The first two lengths divide the 0.25 s items evenly, so frames land right on the boundaries.
// Frames of 0.3 s straddle them, and a single 5 s frame has to pass the whole timeline and still
// call back in order.
INSTANTIATE_TEST_SUITE_P(TweenFrameLengths, TweenSequenceOrder, ::testing::Values(1.0 / 64, 0.125, 0.3, 5.0),
                         luvora::cases::NamedBy([](double frame) {
                             return "Frame" + luvora::cases::NumberName(frame);
                         }));

TEST_F(TweenSequenceTest, HoldsBetweenItemsAndCallsBackAtTheRightTime) {
    TweenSequence sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).OnComplete(Note("grown")))
        .AppendInterval(0.5f)
        .AppendCallback(Note("held"));
    // At 0.75 s the interval is half over. The callback belongs at 1 s, and the next frame, which
    // reaches that time exactly, must already fire it.
    Run(3, 0.25);
    EXPECT_THAT(log, ElementsAre("grown"));
    Run(1, 0.25);
    EXPECT_THAT(log, ElementsAre("grown", "held"));
}

TEST_F(TweenSequenceTest, JoinPlaysWithTheItemBeforeAndTheLongerSetsTheEnd) {
    TweenSequence sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).SetEase(Ease::Linear))
        .Join(tweens.MoveAxisTo(transform(), 1, 4, 1).SetEase(Ease::Linear))
        .OnComplete(Note("done"));
    // Both items start at time 0: after a quarter second the 0.5 s scale is half done at 1.5 and
    // the 1 s move is at 4 * 0.25 = 1.
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(sx(), 1.5f);
    EXPECT_FLOAT_EQ(y(), 1.0f);
    // At 0.75 s the scale has ended and holds its value, but the sequence must wait for the joined
    // move, which ends at 1 s.
    Run(2, 0.25);
    EXPECT_EQ(sx(), 2.0f);
    EXPECT_TRUE(log.empty());
    Run(1, 0.25);
    EXPECT_EQ(y(), 4.0f);
    EXPECT_THAT(log, ElementsAre("done"));
}

TEST_F(TweenSequenceTest, ChildDelaysCountOnTheTimelineAndNestedSequencesPlayInTurn) {
    TweenSequence inner = tweens.Sequence();
    inner.Append(tweens.MoveAxisTo(transform(), 1, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(Note("inner"));
    TweenSequence outer = tweens.Sequence();
    // The timeline becomes delay 0 to 0.5 s, scale 0.5 to 1 s, inner move 1 to 1.5 s. Once
    // appended, the inner sequence must stop running by itself, or its callback would already be
    // logged at 0.5 s.
    outer.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).SetDelay(0.5f).OnComplete(Note("scaled")))
        .Append(inner)
        .OnComplete(Note("outer"));
    Run(2, 0.25);
    EXPECT_EQ(sx(), 1.0f);  // still in the scale's own delay
    Run(3, 0.25);
    EXPECT_THAT(log, ElementsAre("scaled"));
    EXPECT_FLOAT_EQ(y(), 0.5f);
    // At 1.5 s the inner callback and the outer end fall on the same moment; the inner one comes
    // first.
    Run(1, 0.25);
    EXPECT_THAT(log, ElementsAre("scaled", "inner", "outer"));
}

TEST_F(TweenSequenceTest, RestartLoopsReplayFromTheStartAndFireCallbacksEachRound) {
    TweenSequence sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).SetEase(Ease::Linear))
        .Append(tweens.MoveAxisTo(transform(), 1, 1, 0.5f).SetEase(Ease::Linear))
        .AppendCallback(Note("round"))
        .SetLoops(2)
        .OnComplete(Note("done"));
    Run(4, 0.25);
    EXPECT_THAT(log, ElementsAre("round"));
    // At 1.25 s the scale is half way through its item again. The move has not had its turn in
    // this round, yet y must be back at 0, so a restart rewinds the later items too.
    Run(1, 0.25);  // second round: both items back at their start, the first under way
    EXPECT_FLOAT_EQ(sx(), 1.5f);
    EXPECT_EQ(y(), 0.0f);
    Run(3, 0.25);
    EXPECT_THAT(log, ElementsAre("round", "round", "done"));
    EXPECT_EQ(sx(), 2.0f);
    EXPECT_EQ(y(), 1.0f);
}

TEST_F(TweenSequenceTest, YoyoLoopsPlayItBackwardToExactlyTheStart) {
    TweenSequence sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleTo(transform(), glm::vec3(1.2f), 0.5f).SetEase(Ease::OutBounce))
        .Append(tweens.MoveAxisTo(transform(), 1, 1, 0.5f).SetEase(Ease::InOutCubic))
        .SetLoops(2, LoopType::Yoyo);
    Run(4, 0.25);
    EXPECT_FLOAT_EQ(sx(), 1.2f);
    EXPECT_EQ(y(), 1.0f);
    // The backward round takes the items in reverse, so the move is undone first: at 1.25 s it is
    // half way back, and the cubic ease gives 0.5 there.
    Run(1, 0.25);
    EXPECT_FLOAT_EQ(y(), 0.5f);
    // These frames reach 2.15 s, past the end at 2 s. The overshoot must not leave a remainder,
    // hence the exact comparisons.
    Run(3, 0.3);
    EXPECT_EQ(sx(), 1.0f);
    EXPECT_EQ(y(), 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequenceTest, ItemsCannotBeAddedOnceItHasStarted) {
    // The capture has to exist before the refused calls, since it is what the message is looked up
    // in.
    ScopedLogCapture capture;
    TweenSequence sequence = tweens.Sequence();
    sequence.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f)).OnComplete(Note("done"));
    Run(1, 0.25);
    Tween late = tweens.MoveAxisTo(transform(), 1, 1, 0.5f);
    // The sequence has started, so both additions are refused with a log message, and the refused
    // Append still returns something the next call can be chained to.
    sequence.Append(late).AppendCallback(Note("late"));
    EXPECT_TRUE(capture.Sink().Contains("cannot change once it has started"));
    // The sequence reaches its 0.5 s here. The refused move was created a frame later and has had
    // 0.25 s of its 0.5 s, so it is still active.
    Run(1, 0.25);
    EXPECT_THAT(log, ElementsAre("done"));  // the sequence kept its length
    EXPECT_TRUE(late.IsActive());           // and the refused tween runs on its own
}

TEST_F(TweenSequenceTest, AnEndlessTweenInASequencePlaysOnce) {
    ScopedLogCapture capture;
    TweenSequence sequence = tweens.Sequence();
    // An endless item would leave the sequence without an end. It is cut to one round of 0.5 s,
    // and a log message says so.
    sequence.Append(tweens.MoveAxisTo(transform(), 1, 1, 0.5f).SetLoops(kInfiniteLoops, LoopType::Yoyo))
        .OnComplete(Note("done"));
    Run(2, 0.25);
    EXPECT_THAT(log, ElementsAre("done"));
    EXPECT_TRUE(capture.Sink().Contains("plays once"));
}

}  // namespace
}  // namespace luvora
