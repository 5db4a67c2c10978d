// Reading drags into orbit angles and moving the gravity changer around the maze.
#include "game/play/GravityChangerObjectMovement.h"

#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace luvora {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
}  // namespace

// Wraps by whole turns, with floor handling negatives: -90 / 360 floors to -1, giving 270. The
// clamp holds rounding errors inside the range; a tiny negative input can still round to 360
// itself.
float GravityChangerObjectMovement::Mod360(float degrees) {
    return std::clamp(degrees - std::floor(degrees / 360.0f) * 360.0f, 0.0f, 360.0f);
}

// Gives the signed turn of at most half a circle. From 350 to 10 it is 20, and from 10 to 350 it
// is 340 - 360 = -20; exactly opposite angles give +180.
float GravityChangerObjectMovement::ShortestDelta(float from, float to) {
    const float e = Mod360(to - from);
    return e > 180.0f ? e - 360.0f : e;
}

void GravityChangerObjectMovement::Start() {
    currentAngle = targetAngle = 180.0f;  // a level begins with the balls drawn toward -z
    currentPitch = targetPitch = 0.0f;
}

void GravityChangerObjectMovement::Update() {
    // Only the reading of touches stops here. LateUpdate keeps easing toward the last target with
    // no finger down or in another input mode.
    if (inputMode != InputMode::Touch || Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);  // only the first finger steers
    switch (touch.phase) {
        case TouchPhase::Began:
            // touchOrigin stays fixed for the whole drag, so the direction is measured from where
            // the finger landed, not from the previous frame.
            lastTouchPosition = touchOrigin = touch.position;
            isDragging = true;
            orbitOrigin = targetObject ? targetObject->transform().position() : glm::vec3(0.0f);
            orbitOriginSet = true;
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A finger whose Began was not seen here, for instance because the component was
            // disabled then, does not steer.
            if (isDragging && orbitOriginSet) FollowDrag(touch.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            isDragging = false;  // the side chosen last stays
            break;
    }
}

void GravityChangerObjectMovement::FollowDrag(glm::vec2 position) {
    const glm::vec2 d = position - touchOrigin;
    // The dead zone is on the raw drag, before the sensitivities weight it.
    if (glm::length(d) >= deadzone) {
        // With x as the first argument, 0 degrees is a drag straight up the y axis and 90 a drag
        // toward +x. Only the direction counts; a longer drag does not turn further.
        const float a = std::atan2(d.x * horizontalSensitivity, d.y * pitchSensitivity) * kDegreesPerRadian;
        const float b = Mod360(a + 180.0f) - 180.0f;
        // Finds the nearest of the eight directions 45 degrees apart. For a = 50, b is 50, s is 45
        // and e becomes 355 - 360 = -5; with a threshold of 10 that snaps to 45.
        const float s = 45.0f * std::nearbyint(b / 45.0f);  // halfway goes to the even side
        float e = Mod360(s - b);
        if (e > 180.0f) e -= 360.0f;
        if (std::abs(e) <= snapThresholdDegrees) {
            // Snapping sets the current angle as well, skipping the smoothing; otherwise only the
            // target moves and LateUpdate eases toward it.
            currentAngle = targetAngle = s;
        } else {
            targetAngle = a;
        }
    }
    lastTouchPosition = position;
}

void GravityChangerObjectMovement::LateUpdate() {
    const float dt = Time::deltaTime();
    // Clamped to 1 so that a long frame lands on the target instead of overshooting: a speed of 5
    // gives 0.08 at 0.016 seconds, but 2.5 at half a second, which is cut to 1.
    const float follow = Clamp01(smoothSpeed * dt);
    currentAngle += follow * ShortestDelta(currentAngle, targetAngle);
    currentPitch += (targetPitch - currentPitch) * follow;
    GameObject* centreObject = targetObject.Get();
    if (!centreObject) return;

    StepAlongOrbit(transform(), centreObject->transform().position(), distance, currentAngle, currentPitch,
                   Clamp01(rotationSpeed * dt));
}

// Angle 0 lies toward +z from the centre and 90 toward +x. The height is never changed; pitch only
// shortens the horizontal reach, so 60 degrees halves it. The share `move` applies to both
// position and rotation, and 0 leaves both as they are.
void GravityChangerObjectMovement::StepAlongOrbit(Transform& self, glm::vec3 centre, float distance,
                                                  float angleDegrees, float pitchDegrees, float move) {
    const glm::vec3 position = self.position();
    const float angle = angleDegrees * kRadiansPerDegree;
    const float pitch = pitchDegrees * kRadiansPerDegree;
    const glm::vec3 desired(centre.x + distance * std::sin(angle) * std::cos(pitch), position.y,
                            centre.z + distance * std::cos(angle) * std::cos(pitch));
    // A straight line, not an arc: a jump of the angle carries the changer across the maze.
    const glm::vec3 moved = position + (desired - position) * move;
    self.SetPosition(moved);
    const glm::vec3 toCentre = centre - moved;
    // At the centre itself there is no direction to look in, and normalizing a zero vector would
    // give NaN, so the old rotation stays.
    if (glm::length(toCentre) > 1e-6f) {
        const glm::quat look = glm::quatLookAtLH(glm::normalize(toCentre), glm::vec3(0, 1, 0));
        self.SetRotation(glm::slerp(self.rotation(), look, move));
    }
}

// Derives the angles from where the changer stands now, the inverse of the placement in
// StepAlongOrbit: an offset of (3, 0, 3) gives angle 45 and pitch 0. Current and target are set
// together so no leftover easing turns it away. The distance is not adapted, so LateUpdate still
// draws it to the configured radius.
void GravityChangerObjectMovement::ResetOrbitToCurrent() {
    GameObject* centreObject = targetObject.Get();
    if (!centreObject) return;
    glm::vec3 v = transform().position() - centreObject->transform().position();
    const float length = glm::length(v);
    // Standing on the centre gives a zero vector and so both angles 0, avoiding a division by
    // zero.
    v = length > 0.00001f ? v / length : glm::vec3(0.0f);
    currentAngle = targetAngle = std::atan2(v.x, v.z) * kDegreesPerRadian;
    currentPitch = targetPitch = std::asin(std::clamp(v.y, -1.0f, 1.0f)) * kDegreesPerRadian;
}

LUVORA_COMPONENT(GravityChangerObjectMovement) {
    using G = GravityChangerObjectMovement;
    type.Field("inputMode", &G::inputMode)
        .Field("targetObject", &G::targetObject)
        .Field("distance", &G::distance)
        .Field("rotationSpeed", &G::rotationSpeed)
        .Field("smoothSpeed", &G::smoothSpeed)
        .Field("deadzone", &G::deadzone)
        .Field("snapThresholdDegrees", &G::snapThresholdDegrees)
        .Field("horizontalSensitivity", &G::horizontalSensitivity)
        .Field("pitchSensitivity", &G::pitchSensitivity)
        .Operation("SetTouchHorizontalSensitivity", &G::SetTouchHorizontalSensitivity)
        .Operation("SetTouchVerticalSensitivity", &G::SetTouchVerticalSensitivity)
        .Operation("ResetOrbitToCurrent", &G::ResetOrbitToCurrent);
}

}  // namespace luvora
