// Calibration attempts and the gyroscope/accelerometer tilt reading.
#include "game/play/GyroTilt.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"

#include <fmt/format.h>
#include <glm/gtx/norm.hpp>

namespace luvora {

namespace {
// Supplies the tilt reading and the neutral pose it is measured from. The start routine settles
// referenceGravity from the player's set-up, from timed attempts or from one immediate reading.
// Read subtracts that pose, may swap in the accelerometer, and passes the result through the
// player's set-up, which is loaded when the start routine runs.
constexpr int kCalibrationAttempts = 6;
constexpr double kRetrySeconds = 0.1;
// A disabled gyroscope reads as zero, which fails the readiness test below and lets Read turn to
// the accelerometer.
glm::vec3 GyroGravityNow() { return Input::gyroEnabled() ? Input::gyroGravity() : glm::vec3(0.0f); }
}  // namespace

Routine GyroTilt::CalibrationRoutine(Messages messages) {
    Input::SetGyroEnabled(true);
    setup_ = TiltSetup::Load(Engine::Current().settings());
    // A neutral pose stored by the player wins over measuring one, so the routine ends here
    // without waiting.
    if (useCalibration && setup_.neutral) {
        referenceGravity = *setup_.neutral;
        hasCalibrated = true;
        Log::Info("Tilt: neutral pose from the tilt set-up");
        co_return;
    }
    if (useCalibration && autoCalibrate) {
        co_await WaitForSeconds(autoCalibrateDelay);
        // The gyroscope may need time to deliver gravity. With a delay of 0.5 s the six tries fall
        // at about 0.5 to 1.0 s, and the first one that is long enough ends the loop.
        for (int attempt = 0; attempt < kCalibrationAttempts; ++attempt) {
            const glm::vec3 g = GyroGravityNow();
            if (glm::length(g) >= gravityReadyThreshold) {
                referenceGravity = g;
                hasCalibrated = true;
                Log::Info(fmt::format(fmt::runtime(messages.success), glm::length(g)));
                break;
            }
            co_await WaitForSeconds(kRetrySeconds);
        }
        if (!hasCalibrated) Log::Warning(messages.failure);
    }
    if (useCalibration && !autoCalibrate && !hasCalibrated) {
        referenceGravity = GyroGravityNow();
        hasCalibrated = true;
        if (messages.immediate) Log::Info(messages.immediate);
    }
}

void GyroTilt::CalibrateNow() {
    referenceGravity = GyroGravityNow();
    hasCalibrated = true;
}

glm::vec2 GyroTilt::Read(bool* usedFallback) const {
    glm::vec3 g = GyroGravityNow();
    if (useCalibration && hasCalibrated) g -= referenceGravity;
    if (usedFallback) *usedFallback = false;
    // Looks at the calibrated value: held at the neutral pose, the raw accelerometer steers.
    if (useAccelerationFallback && glm::length2(g) < gravityReadyThreshold * gravityReadyThreshold) {
        // The accelerometer's x and y are used as they are, without subtracting referenceGravity.
        // A vector no longer than 0.001 counts as no data and leaves the gyroscope value in place.
        const glm::vec3 a = Input::acceleration();
        if (glm::length2(a) > 0.000001f) {
            g.x = a.x;
            g.y = a.y;
            if (usedFallback) *usedFallback = true;
        }
    }
    return setup_.Shape({g.x, g.y});
}

}  // namespace luvora
