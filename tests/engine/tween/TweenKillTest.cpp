// Ending tweens early: with or without completing, by handle or target, from inside callbacks.
#include "TweenFixture.h"

#include <gmock/gmock.h>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using TweenKillTest = testing::TweenFixture;

// The linear scale goes from 1 to 3 in 1 s, so two frames of 0.25 s bring it to 1 + 2 * 0.5 = 2.
// The four frames after the kill would carry a live tween past its end, so a value still at 2 and
// an empty log show that a plain kill neither finishes the move nor calls back.
TEST_F(TweenKillTest, WithoutCompletingLeavesTheValueAndSkipsTheCallback) {
    Tween tween = tweens.ScaleTo(transform(), glm::vec3(3), 1).SetEase(Ease::Linear).OnComplete(Note("done"));
    Run(2, 0.25);
    tween.Kill();
    Run(4, 0.25);
    EXPECT_FLOAT_EQ(sx(), 2.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenKillTest, WithCompletingJumpsToTheEndAndCallsBackOnce) {
    GameObject waiting("waiting"), endless("endless");
    Tween running = tweens.ScaleTo(transform(), glm::vec3(3), 10).OnComplete(Note("running"));
    // Not started yet: it still reads its start value and lands on its end.
    Tween delayed =
        tweens.ScaleTo(waiting.transform(), glm::vec3(2), 1).SetDelay(5).OnComplete(Note("delayed"));
    // An endless tween has no last round to land on. Completing it is expected to give the end of
    // a forward leg, y = 1, even when the kill finds it on a backward one.
    Tween forever = tweens.MoveAxisTo(endless.transform(), 1, 1, 1)
                        .SetLoops(kInfiniteLoops, LoopType::Yoyo)
                        .OnComplete(Note("forever"));
    Run(3, 0.5);  // the endless one is on its way back
    // Completion callbacks run inside Kill(true) itself: the log is compared before another frame
    // is run, and it follows the order of these calls.
    running.Kill(true);
    delayed.Kill(true);
    forever.Kill(true);
    forever.Kill(true);  // a second kill of an ended tween does nothing
    EXPECT_EQ(sx(), 3.0f);
    EXPECT_EQ(waiting.transform().localScale().x, 2.0f);
    EXPECT_EQ(endless.transform().position().y, 1.0f);
    EXPECT_THAT(log, ElementsAre("running", "delayed", "forever"));
    Run(2, 0.5);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenKillTest, CompletingASequenceRunsItsRemainingCallbacksInOrder) {
    TweenSequence sequence = tweens.Sequence();
    sequence.AppendCallback(Note("begin"))
        .Append(tweens.ScaleTo(transform(), glm::vec3(2), 1).OnComplete(Note("scaled")))
        .AppendCallback(Note("middle"))
        .Append(tweens.MoveAxisTo(transform(), 1, 5, 1).OnComplete(Note("moved")))
        .OnComplete(Note("done"));
    // A quarter second fires the callback at time 0 and leaves the first scale under way. The kill
    // has to supply the other four entries, with each item's own completion ahead of the callback
    // placed after it.
    Run(1, 0.25);
    sequence.Kill(true);
    EXPECT_THAT(log, ElementsAre("begin", "scaled", "middle", "moved", "done"));
    EXPECT_EQ(sx(), 2.0f);
    EXPECT_EQ(y(), 5.0f);
}

TEST_F(TweenKillTest, ByTargetEndsItsTweensAndSequencesButNoOthers) {
    GameObject other("other");
    tweens.ScaleTo(transform(), glm::vec3(2), 1).OnComplete(Note("scale"));
    TweenSequence bump = tweens.Sequence();
    // The sequence is never given a target of its own. The kill by target finds it through the
    // move inside it, and the two count as one, so the 3 below is the plain scale, this sequence
    // and the value tween.
    bump.Append(tweens.MoveAxisTo(transform(), 1, 1, 1)).OnComplete(Note("bump"));
    tweens
        .To(
            &object, [] { return 0.0f; }, [](float) {}, 1, 1)
        .OnComplete(Note("value"));
    Tween kept = tweens.ScaleTo(other.transform(), glm::vec3(2), 1);
    Run(1, 0.25);
    EXPECT_TRUE(tweens.IsTweening(&object));
    EXPECT_EQ(tweens.Kill(&object), 3);
    EXPECT_FALSE(tweens.IsTweening(&object));
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    // Two seconds outlast the 1 s durations above, so a survivor aimed at the object would have
    // logged by now.
    Run(8, 0.25);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tweens.Kill(&object, true), 0);
}

TEST_F(TweenKillTest, HandlesThatOutliveTheirTweenNeverReachTheNextOne) {
    Tween old = tweens.ScaleTo(transform(), glm::vec3(2), 0.25f);
    Run(1, 0.25);
    ASSERT_FALSE(old.IsActive());
    // The freed slot is reused by the next tween; the old handle must not touch it.
    Tween next = tweens.ScaleTo(transform(), glm::vec3(4), 1).SetEase(Ease::Linear);
    // Each call on the ended handle must be a no-op that can still be chained. If one reached the
    // tween now in the slot, Kill(true) would end it at once and log "old".
    old.SetEase(Ease::InBack).SetLoops(3).OnComplete(Note("old"));
    old.Kill(true);
    EXPECT_TRUE(next.IsActive());
    Run(4, 0.25);
    EXPECT_EQ(sx(), 4.0f);
    EXPECT_TRUE(log.empty());
    // A default-constructed handle refers to no tween and follows the same rule as an ended one.
    Tween none;
    none.SetDelay(1).Kill(true);
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenKillTest, KillsFromCallbacksOfOtherTweensAreSafe) {
    GameObject b("b"), c("c");
    // Declared ahead of the callback because it captures both handles by reference. They are
    // assigned below, before the first frame runs.
    Tween tweenB, tweenC;
    // Created first, so it runs first in the frame and kills the other two mid-update.
    tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).OnComplete([&] {
        log.push_back("a");
        tweenB.Kill();
        tweenC.Kill(true);
        tweens.ScaleTo(transform(), glm::vec3(5), 0.5f).OnComplete(Note("new"));
    });
    tweenB = tweens.ScaleTo(b.transform(), glm::vec3(3), 1).SetEase(Ease::Linear).OnComplete(Note("b"));
    tweenC = tweens.ScaleTo(c.transform(), glm::vec3(3), 1).OnComplete(Note("c"));
    // The first tween ends at 0.5 s, in the second frame, before B is advanced in that frame. B
    // therefore keeps its value from 0.25 s, 1 + 2 * 0.25 = 1.5. C is completed from within the
    // callback, so "c" directly follows "a".
    Run(2, 0.25);
    EXPECT_THAT(log, ElementsAre("a", "c"));
    EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.5f);  // B stopped where A's callback found it
    EXPECT_EQ(c.transform().localScale().x, 3.0f);
    Run(1, 0.25);  // the tween made in the callback starts with the next frame
    EXPECT_LT(sx(), 5.0f);
    // The new tween needs two frames of its own. Had it also been advanced in the frame that
    // created it, it would have finished one frame earlier.
    Run(1, 0.25);
    EXPECT_THAT(log, ElementsAre("a", "c", "new"));
}

TEST_F(TweenKillTest, ASequenceKilledByItsOwnCallbackStopsThere) {
    for (bool complete : {false, true}) {
        log.clear();
        // Both passes animate the same object, so the scale must go back to 1 or the second pass
        // would start from the first one's result.
        object.transform().SetLocalScale(glm::vec3(1));
        TweenSequence sequence = tweens.Sequence();
        sequence.Append(tweens.ScaleTo(transform(), glm::vec3(2), 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&, complete] {
                log.push_back("kill");
                sequence.Kill(complete);
            })
            .AppendCallback(Note("after"))
            .Append(tweens.ScaleTo(transform(), glm::vec3(3), 0.5f))
            .OnComplete(Note("done"));
        // The callback sits at 0.5 s, reached by the second frame. The third frame would move the
        // second scale towards 3 if a plain kill had not stopped the sequence; with completion,
        // the rest has already run, once, inside the kill.
        Run(3, 0.25);
        if (complete) {
            EXPECT_THAT(log, ElementsAre("kill", "after", "done"));
            EXPECT_EQ(sx(), 3.0f);
        } else {
            EXPECT_THAT(log, ElementsAre("kill"));
            EXPECT_EQ(sx(), 2.0f);
        }
        EXPECT_FALSE(sequence.IsActive());
    }
}

TEST_F(TweenKillTest, KillAllFromACallbackEndsEveryTweenIncludingTheCaller) {
    GameObject other("other");
    Tween caller = tweens.ScaleTo(transform(), glm::vec3(2), 1);
    tweens.Sequence()
        .AppendCallback([&] {
            log.push_back("all");
            // The three are the two plain scales and the sequence whose callback is running, which
            // counts itself. Nothing is completed, so its later callback and its completion stay
            // silent.
            EXPECT_EQ(tweens.KillAll(), 3);
        })
        .AppendCallback(Note("after"))
        .OnComplete(Note("done"));
    Tween later = tweens.ScaleTo(other.transform(), glm::vec3(2), 1).OnComplete(Note("later"));
    Run(3, 0.25);
    EXPECT_THAT(log, ElementsAre("all"));
    EXPECT_FALSE(caller.IsActive());
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace luvora
