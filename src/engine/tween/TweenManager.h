// Runs every tween of one engine, on game time or real time per tween.
#pragma once

namespace luvora {

/// Owns the running tweens and advances them once per frame.
class TweenManager {
public:
    /// Advances game-time tweens by `scaledDelta` and real-time tweens by `realDelta` seconds.
    void Update(double scaledDelta, double realDelta);
};

}  // namespace luvora
