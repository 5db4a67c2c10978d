// Frame pacing schedule.
#include "platform/FramePacer.h"

namespace luvora::platform {

void FramePacer::SetRate(double framesPerSecond) {
    if (framesPerSecond == rate_) return;
    rate_ = framesPerSecond;
    next_ = -1.0;
}

double FramePacer::WaitBefore(double now) {
    if (rate_ <= 0.0) return 0.0;
    const double period = 1.0 / rate_;
    if (next_ < 0.0 || now - next_ > period) {
        next_ = now + period;  // first frame, or more than a frame late: start a new schedule
        return 0.0;
    }
    const double wait = next_ > now ? next_ - now : 0.0;
    next_ += period;
    return wait;
}

}  // namespace luvora::platform
