// Tilt control of one ball: the device's tilt pushes it across the maze.
#pragma once

#include "game/play/GyroTilt.h"

#include <glm/glm.hpp>

namespace luvora {

class Rigidbody;

/// On each ball. Every fixed step it reads the tilt (relative to a neutral pose captured
/// shortly after it first starts), smooths it and pushes the ball with an acceleration along
/// world x/z, capping the ball's speed. The control switch enables it in tilt mode. The
/// calibration fields (useCalibration, autoCalibrate, autoCalibrateDelay,
/// useAccelerationFallback, gravityReadyThreshold) come from GyroTilt.
class GyroTest : public GyroTilt {
public:
    float moveForce = 10.0f;       ///< m/s^2 per unit of smoothed tilt
    float tiltSensitivity = 1.0f;  ///< 0..10, multiplier of the tilt
    float smoothing = 0.12f;       ///< 0..1; 0 follows at once, 1 never follows
    float deadzone = 0.04f;        ///< g; shorter tilts count as none
    float maxSpeed = 6.0f;         ///< m/s cap on the ball's speed; 0 or less = none
    bool invertX = true;           ///< negate the sideways tilt
    bool invertY = true;           ///< negate the forward/back tilt

    Rigidbody* rb = nullptr;       ///< the ball's body, found at start
    glm::vec3 smoothedMove{0.0f};  ///< kept while disabled

    /// Takes the current gravity as the neutral pose.
    void Calibrate();

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    bool fallbackActive_ = false;  // the last step read the accelerometer in place of the gyroscope
};

}  // namespace luvora
