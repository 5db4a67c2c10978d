// Touch control: a drag chooses the side of the maze the gravity changer stands on.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <glm/glm.hpp>

namespace luvora {

/// Lives on the gravity changer. A drag (from where the finger went down to where it is now)
/// picks a direction, snapped to the nearest multiple of 45 degrees when within
/// `snapThresholdDegrees`; the changer then moves to that side of `targetObject` on a circle
/// of `distance` and turns to face the centre. Angles are degrees from world +z toward +x;
/// dragging up picks +z, right +x. Input is read in Update, the changer placed in LateUpdate.
class GravityChangerObjectMovement : public Component {
public:
    enum class InputMode { Touch = 0 };

    InputMode inputMode = InputMode::Touch;  ///< only Touch reads input
    Ref<GameObject> targetObject;            ///< orbit centre (the maze centre); none = no moving
    float distance = 2.0f;                   ///< m, orbit radius
    float rotationSpeed = 5.0f;              ///< 1/s, follow rate of position and facing
    float smoothSpeed = 10.0f;               ///< 1/s, follow rate of angle and pitch
    float deadzone = 10.0f;                  ///< px, shortest raw drag that counts
    float snapThresholdDegrees = 22.5f;      ///< degrees from a multiple of 45 that snaps to it
    float horizontalSensitivity = 1.0f;      ///< weight of the drag's x
    float pitchSensitivity = 1.0f;           ///< weight of the drag's y

    float currentAngle = 0.0f;               ///< degrees; 180 from the first frame
    float targetAngle = 0.0f;                ///< degrees; 180 from the first frame
    float currentPitch = 0.0f;               ///< degrees
    float targetPitch = 0.0f;                ///< degrees
    glm::vec2 lastTouchPosition{0.0f};       ///< px
    glm::vec2 touchOrigin{0.0f};             ///< px, where the drag began
    bool isDragging = false;
    glm::vec3 orbitOrigin{0.0f};             ///< centre when the last drag began
    bool orbitOriginSet = false;             ///< set at the first touch-down, never cleared

    float GetTouchHorizontalSensiticity() const { return horizontalSensitivity; }
    float GetTouchVerticallSensiticity() const { return pitchSensitivity; }
    void SetTouchHorizontalSensitivity(float value) { horizontalSensitivity = value; }
    void SetTouchVerticalSensitivity(float value) { pitchSensitivity = value; }
    /// Takes the angle and pitch from where the changer stands now. Nothing without a centre.
    void ResetOrbitToCurrent();

    /// x mod 360 into [0, 360].
    static float Mod360(float degrees);
    /// The shortest signed turn from `from` to `to`, degrees in (-180, 180].
    static float ShortestDelta(float from, float to);
    /// Moves `self` the fraction `move` (0..1) of a straight line toward the orbit point at
    /// `angleDegrees`/`pitchDegrees` and `distance` around `centre` (keeping its height), and
    /// turns it as far toward the centre. Shared by the touch and the tilt orbit controls.
    static void StepAlongOrbit(Transform& self, glm::vec3 centre, float distance, float angleDegrees,
                               float pitchDegrees, float move);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void FollowDrag(glm::vec2 position);
};

}  // namespace luvora
