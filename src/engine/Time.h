// Game time: the time scale, scaled and real frame deltas, the fixed step and frame count.
#pragma once

#include <cstdint>

namespace luvora {

/// The engine's clock. One per engine; game code reads it through the static Time facade.
class Clock {
public:
    static constexpr double kFixedDeltaTime = 0.02;    ///< s of game time per physics step
    static constexpr int kMaxFixedStepsPerFrame = 8;   ///< beyond this, game time is dropped
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;  ///< s; longer frames are clamped

    /// Starts a frame that took `realSeconds`: sets the deltas and counts the fixed steps due.
    void BeginFrame(double realSeconds);
    /// Fixed steps to run this frame (already capped).
    int FixedStepsDue() const { return fixedSteps_; }
    void EndFrame() { ++frameCount_; }

    double timeScale = 1.0;  ///< 0 pauses game time; 1 is normal speed
    double deltaTime() const { return inFixedStep ? kFixedDeltaTime : deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realtimeSinceStartup_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep = false;  ///< true while FixedUpdate and the physics step run

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtimeSinceStartup_ = 0;
    double fixedAccumulator_ = 0;
    int fixedSteps_ = 0;
    std::uint64_t frameCount_ = 0;
};

/// Static access to the current engine's clock, for game code.
class Time {
public:
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Game seconds of this frame (the fixed step inside FixedUpdate).
    static float deltaTime();
    /// Real seconds of this frame, whatever the time scale.
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return static_cast<float>(Clock::kFixedDeltaTime); }
    static double time();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static std::uint64_t frameCount();
};

}  // namespace luvora
