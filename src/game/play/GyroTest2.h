// Tilt orbit control: the device's tilt chooses the side of the maze for the gravity changer.
#pragma once

#include "engine/Ref.h"
#include "game/play/GyroTilt.h"

#include <glm/glm.hpp>

namespace luvora {

/// On a gravity changer, in place of the touch control: the tilt direction sets the target
/// angle around `targetObject` (no snapping) and the forward/back tilt the pitch; the changer
/// follows like the touch control does. Calibration fields come from GyroTilt.
class GyroTest2 : public GyroTilt {
public:
    Ref<GameObject> targetObject;        ///< orbit centre; none = nothing moves
    float distance = 2.0f;               ///< m, orbit radius
    float smoothSpeed = 10.0f;           ///< 1/s, follow rate of angle and pitch
    float moveSpeed = 10.0f;             ///< 1/s, follow rate of position and facing
    float deadzone = 0.02f;              ///< weighted tilts shorter than this are ignored
    float horizontalSensitivity = 1.0f;  ///< weight of the sideways tilt
    float pitchSensitivity = 1.0f;       ///< weight of the forward/back tilt

    float currentAngle = 180.0f;         ///< degrees
    float targetAngle = 180.0f;          ///< degrees
    float currentPitch = 0.0f;           ///< degrees
    float targetPitch = 0.0f;            ///< degrees
    glm::vec2 touchOrigin{0.0f};         ///< unused by the running game
    bool isDragging = false;             ///< unused by the running game

    /// Takes the current gravity as the neutral pose.
    void Calibrate();

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace luvora
