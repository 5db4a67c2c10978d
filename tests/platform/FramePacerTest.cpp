// Frame pacing: waits up to the next slot, and a late frame restarts the schedule.
#include "platform/FramePacer.h"

#include <gtest/gtest.h>

namespace luvora::platform {
namespace {

TEST(FramePacer, HoldsTheRateAndDoesNotHurryAfterALateFrame) {
    FramePacer pacer;
    EXPECT_EQ(pacer.WaitBefore(10.0), 0.0);  // off
    pacer.SetRate(50.0);                     // 20 ms a frame
    EXPECT_EQ(pacer.WaitBefore(0.0), 0.0);
    EXPECT_NEAR(pacer.WaitBefore(0.005), 0.015, 1e-9);
    EXPECT_NEAR(pacer.WaitBefore(0.030), 0.010, 1e-9);
    EXPECT_EQ(pacer.WaitBefore(1.0), 0.0);  // stalled: new schedule from now
    EXPECT_NEAR(pacer.WaitBefore(1.001), 0.019, 1e-9);
}

}  // namespace
}  // namespace luvora::platform
