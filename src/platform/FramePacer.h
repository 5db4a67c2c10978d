// Keeps frames from starting faster than a target rate.
#pragma once

namespace luvora::platform {

/// Decides how long to wait before the next frame, on a steady clock in seconds. A frame
/// that ran late moves the schedule instead of making the next frames hurry to catch up.
class FramePacer {
public:
    /// Frames per second to hold; 0 or less turns pacing off.
    void SetRate(double framesPerSecond);
    double rate() const { return rate_; }
    /// Seconds to wait at `now` before starting the next frame (0 when behind or off).
    double WaitBefore(double now);

private:
    double rate_ = 0.0;
    double next_ = -1.0;
};

}  // namespace luvora::platform
