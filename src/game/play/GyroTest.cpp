// The ball's tilt force: smoothing, dead zone, inversion and the speed cap.
#include "game/play/GyroTest.h"

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "physics/Rigidbody.h"

#include <algorithm>

namespace luvora {

// Each fixed step turns the device's tilt into a horizontal push on the ball. Calibration is
// started once as a routine and may still be waiting while FixedUpdate already reads tilt. A
// reading passes the dead zone, inversion and sensitivity, is blended into smoothedMove, which
// carries over from step to step, and ends as an acceleration followed by the speed cap.
void GyroTest::Start() {
    rb = gameObject().GetComponent<Rigidbody>();
    StartCoroutine(
        CalibrationRoutine({"Gyro auto-calibrated (gravity magnitude={:.4f}).",
                            "Gyro auto-calibration failed (gravity near zero). Falling back if enabled.",
                            "Gyro calibrated at Start."}));
}

void GyroTest::Calibrate() {
    CalibrateNow();
    Log::Info("Gyro manually calibrated via Calibrate().");
}

void GyroTest::FixedUpdate() {
    bool usedFallback = false;
    glm::vec2 t = Read(&usedFallback);
    // Once per stretch of fallback steps: a line every step filled the log at 50 lines a second.
    if (usedFallback && !fallbackActive_) Log::Info("Using the accelerometer reading as the tilt fallback.");
    fallbackActive_ = usedFallback;
    // A tilt inside the dead zone becomes zero instead of ending the step, so the push still fades
    // out through the smoothing.
    if (glm::length(t) < deadzone) t = glm::vec2(0.0f);
    const float x = invertX ? -t.x : t.x;
    const float y = invertY ? -t.y : t.y;
    // Sideways tilt drives world x, forward/back drives world z; nothing lifts the ball.
    const glm::vec3 desired(x * tiltSensitivity, 0.0f, y * tiltSensitivity);
    // Share of the remaining gap closed per step: smoothing 0.12 gives 0.88, so a desired x of
    // -0.5 starts as -0.44 and, at moveForce 10, pushes with -4.4 m/s^2.
    const float k = 1.0f - std::clamp(smoothing, 0.0f, 1.0f);
    smoothedMove += (desired - smoothedMove) * k;
    if (!rb) return;
    rb->AddForce(smoothedMove * moveForce, ForceMode::Acceleration);
    const glm::vec3 velocity = rb->velocity();
    const float speed = glm::length(velocity);
    // Scales the whole vector, vertical part included, which keeps its direction: (6, 0, 8) under
    // a cap of 6 becomes (3.6, 0, 4.8).
    if (maxSpeed > 0.0f && speed > maxSpeed) rb->SetVelocity(velocity / speed * maxSpeed);
}

LUVORA_COMPONENT(GyroTest) {
    type.Field("moveForce", &GyroTest::moveForce)
        .Field("tiltSensitivity", &GyroTest::tiltSensitivity)
        .Field("smoothing", &GyroTest::smoothing)
        .Field("deadzone", &GyroTest::deadzone)
        .Field("maxSpeed", &GyroTest::maxSpeed)
        .Field("invertX", &GyroTest::invertX)
        .Field("invertY", &GyroTest::invertY)
        .Field("useCalibration", &GyroTest::useCalibration)
        .Field("autoCalibrate", &GyroTest::autoCalibrate)
        .Field("autoCalibrateDelay", &GyroTest::autoCalibrateDelay)
        .Field("useAccelerationFallback", &GyroTest::useAccelerationFallback)
        .Field("gravityReadyThreshold", &GyroTest::gravityReadyThreshold)
        .Operation("Calibrate", &GyroTest::Calibrate);
}

}  // namespace luvora
