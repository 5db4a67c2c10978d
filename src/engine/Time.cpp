// The engine clock's per-frame arithmetic and the static Time facade.
#include "engine/Time.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace luvora {

void Clock::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    unscaledDeltaTime_ = realSeconds;
    unscaledTime_ += realSeconds;
    realtimeSinceStartup_ += realSeconds;
    deltaTime_ = std::min(realSeconds, kMaximumDeltaTime) * std::max(0.0, timeScale);
    time_ += deltaTime_;

    fixedAccumulator_ += deltaTime_;
    // The small tolerance keeps 0.1 s of frames from rounding down to 4 steps instead of 5.
    int due = static_cast<int>(std::floor(fixedAccumulator_ / kFixedDeltaTime + 1e-9));
    fixedAccumulator_ -= due * kFixedDeltaTime;
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    if (due > kMaxFixedStepsPerFrame) {
        due = kMaxFixedStepsPerFrame;  // drop the rest rather than spiral
        fixedAccumulator_ = 0;
    }
    fixedSteps_ = due;
}

float Time::timeScale() { return static_cast<float>(Engine::Current().clock().timeScale); }
void Time::SetTimeScale(float scale) { Engine::Current().clock().timeScale = std::max(0.0f, scale); }
float Time::deltaTime() { return static_cast<float>(Engine::Current().clock().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().clock().unscaledDeltaTime()); }
double Time::time() { return Engine::Current().clock().time(); }
double Time::unscaledTime() { return Engine::Current().clock().unscaledTime(); }
double Time::realtimeSinceStartup() { return Engine::Current().clock().realtimeSinceStartup(); }
std::uint64_t Time::frameCount() { return Engine::Current().clock().frameCount(); }

}  // namespace luvora
