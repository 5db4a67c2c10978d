// Tilt into orbit angles, and the gravity changer's placement from them.
#include "game/play/GyroTest2.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "game/play/GravityChangerObjectMovement.h"

#include <algorithm>
#include <cmath>

namespace luvora {

namespace {
// Turns the tilt direction into a place on a circle around the target object. Update only sets the
// target angle and pitch; LateUpdate eases the current values toward them and hands these to
// StepAlongOrbit, which eases the position and facing a second time. The start routine calibrates
// the neutral pose that the readings are measured from.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
}  // namespace

void GyroTest2::Start() {
    StartCoroutine(CalibrationRoutine({"GyroTest2: auto-calibrated (g.mag={:.4f}).",
                              "GyroTest2: auto-calibration failed (gravity near zero). Using fallback if enabled.",
                              nullptr}));
}

void GyroTest2::Calibrate() {
    CalibrateNow();
    Log::Info("GyroTest2: manual calibration complete.");
}

void GyroTest2::Update() {
    const glm::vec2 g = Read();
    const float x = g.x * horizontalSensitivity;
    const float y = g.y * pitchSensitivity;
    // Near the neutral pose the direction is mostly noise, so the last targets stay and the
    // changer holds its side.
    if (glm::length(glm::vec2(x, y)) < deadzone) return;
    // With x as the first argument, 0 degrees is +y tilt and 90 is +x: (0.3, 0.3) gives 45, (0,
    // -0.3) gives 180.
    targetAngle = std::atan2(x, y) * kDegreesPerRadian;
    targetPitch = std::clamp(45.0f * y, -45.0f, 45.0f);
}

void GyroTest2::LateUpdate() {
    GameObject* centreObject = targetObject.Get();
    if (!centreObject) return;
    const float dt = Time::deltaTime();
    // The clamp prevents overshoot on long frames: at rate 10, a 0.02 s frame closes 0.2 of the
    // gap, and 0.1 s or more closes it fully.
    const float follow = std::clamp(smoothSpeed * dt, 0.0f, 1.0f);
    // Goes the short way round: from 170 to -170 the turn is +20, not -340. The sum is not
    // wrapped, so currentAngle may pass 180.
    currentAngle += follow * GravityChangerObjectMovement::ShortestDelta(currentAngle, targetAngle);
    currentPitch += (targetPitch - currentPitch) * follow;

    GravityChangerObjectMovement::StepAlongOrbit(transform(), centreObject->transform().position(), distance,
                                                 currentAngle, currentPitch,
                                                 std::clamp(moveSpeed * dt, 0.0f, 1.0f));
}

LUVORA_COMPONENT(GyroTest2) {
    type.Field("targetObject", &GyroTest2::targetObject)
        .Field("distance", &GyroTest2::distance)
        .Field("smoothSpeed", &GyroTest2::smoothSpeed)
        .Field("moveSpeed", &GyroTest2::moveSpeed)
        .Field("deadzone", &GyroTest2::deadzone)
        .Field("horizontalSensitivity", &GyroTest2::horizontalSensitivity)
        .Field("pitchSensitivity", &GyroTest2::pitchSensitivity)
        .Field("useCalibration", &GyroTest2::useCalibration)
        .Field("autoCalibrate", &GyroTest2::autoCalibrate)
        .Field("autoCalibrateDelay", &GyroTest2::autoCalibrateDelay)
        .Field("useAccelerationFallback", &GyroTest2::useAccelerationFallback)
        .Field("gravityReadyThreshold", &GyroTest2::gravityReadyThreshold)
        .Operation("Calibrate", &GyroTest2::Calibrate);
}

}  // namespace luvora
