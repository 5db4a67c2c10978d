// The tilt reading and calibration that both gyroscope controls share.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/input/TiltSetup.h"

#include <glm/glm.hpp>

#include <string>

namespace luvora {

/// The base of the tilt controls: calibration settings and state, and the tilt reading.
class GyroTilt : public Component {
public:
    bool useCalibration = true;          ///< tilt relative to the calibrated neutral pose
    bool autoCalibrate = true;           ///< calibrate by itself shortly after start
    float autoCalibrateDelay = 0.5f;     ///< s of game time before the first attempt
    bool useAccelerationFallback = true; ///< accelerometer x/y when the reading is near zero
    float gravityReadyThreshold = 0.01f; ///< g; shortest gravity that counts as ready

    glm::vec3 referenceGravity{0.0f};    ///< g, the neutral pose; zero until calibrated
    bool hasCalibrated = false;

    /// The texts one control logs.
    struct Messages {
        const char* success;    ///< with {:.4f} for the gravity's length
        const char* failure;
        const char* immediate;  ///< nullptr = silent
    };

protected:
    /// The start routine: switches the gyroscope on, then calibrates as configured.
    Routine CalibrationRoutine(Messages messages);
    /// The tilt (x, y) now; `usedFallback` tells whether the accelerometer stood in.
    glm::vec2 Read(bool* usedFallback = nullptr) const;
    /// Takes the current gyroscope gravity as the neutral pose.
    void CalibrateNow();

private:
    /// The player's tilt set-up, read when the start routine runs: its dead zone, sensitivity
    /// and curve shape every reading, and its neutral pose (when one was taken) replaces the
    /// calibration at start.
    TiltSetup setup_;
};

}  // namespace luvora
