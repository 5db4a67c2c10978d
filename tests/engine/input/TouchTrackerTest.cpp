// Finger phases frame by frame: began, stationary, moved, ended, cancelled, and quick taps.
#include "engine/input/TouchTracker.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

// Checks how finger events become one phase per frame. Down, Move, Up and CancelAll report what
// happened, and BeginFrame turns it into the list that touches() shows, so phases are read after a
// BeginFrame. An ended finger stays listed for one frame and is gone in the next. OnlyPhase fails
// the test unless exactly one finger is listed, and returns Cancelled for an empty list so that
// nothing is indexed past its end.
TouchPhase OnlyPhase(const TouchTracker& tracker) {
    EXPECT_EQ(tracker.touches().size(), 1u);
    return tracker.touches().empty() ? TouchPhase::Cancelled : tracker.touches()[0].phase;
}

TEST(TouchTracker, PressHoldDragRelease) {
    TouchTracker fingers;
    fingers.Down(0, {100, 200});
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Began);
    EXPECT_EQ(fingers.touches()[0].position, glm::vec2(100, 200));

    fingers.BeginFrame(0.016f);  // held without motion
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Stationary);

    fingers.Move(0, {130, 180});
    fingers.Move(0, {150, 170});
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Moved);
    // The delta covers the whole frame, from (100, 200) to (150, 170), not just the step from the
    // last Move.
    EXPECT_EQ(fingers.touches()[0].deltaPosition, glm::vec2(50, -30));

    fingers.Move(0, {150, 170});  // same place again: no motion
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Stationary);

    fingers.Up(0, {150, 170});
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Ended);
    fingers.BeginFrame(0.016f);
    EXPECT_TRUE(fingers.touches().empty());
}

TEST(TouchTracker, TapWithinOneFrameIsStillSeenBeganThenEnded) {
    TouchTracker fingers;
    fingers.Down(0, {10, 10});
    fingers.Up(0, {12, 10});
    fingers.BeginFrame(0.016f);
    // Both events fell before this frame, but a finger has one phase per frame, so its end waits
    // for the next one. Otherwise code looking for Began would miss the tap.
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Began);
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Ended);
    fingers.BeginFrame(0.016f);
    EXPECT_TRUE(fingers.touches().empty());
}

TEST(TouchTracker, FingersKeepTheirOrderAndIdsAndCancelTogether) {
    TouchTracker fingers;
    fingers.Down(fingers.FreeId(), {1, 1});
    fingers.Down(fingers.FreeId(), {2, 2});
    fingers.BeginFrame(0.016f);
    ASSERT_EQ(fingers.touches().size(), 2u);
    EXPECT_EQ(fingers.touches()[0].fingerId, 0);
    EXPECT_EQ(fingers.touches()[1].fingerId, 1);

    fingers.Up(0, {1, 1});
    EXPECT_EQ(fingers.FreeId(), 2);  // id 0 is still to be reported as ended
    fingers.BeginFrame(0.016f);
    // The first of these frames reports id 0 as ended; the second drops it and frees the id.
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(fingers.FreeId(), 0);

    // Finger 1 is the only one still down, so exactly one cancelled touch follows.
    fingers.CancelAll();
    fingers.BeginFrame(0.016f);
    EXPECT_EQ(OnlyPhase(fingers), TouchPhase::Cancelled);
}

}  // namespace
}  // namespace luvora
