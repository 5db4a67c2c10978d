// The virtual device's tilt: keys ease toward a target angle, a stick sets it directly.
#include "engine/input/VirtualTilt.h"

#include <algorithm>
#include <cmath>

namespace luvora {

namespace {
float Approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}
}  // namespace

void VirtualTilt::Update(const Controls& controls, float seconds) {
    if (glm::length(controls.stick) > kStickDeadZone) {
        const glm::vec2 stick = glm::clamp(controls.stick, glm::vec2(-1.0f), glm::vec2(1.0f));
        roll_ = stick.x * kMaxTiltDegrees;
        pitch_ = stick.y * kMaxTiltDegrees;
        return;
    }
    const float targetRoll = (static_cast<float>(controls.right) - static_cast<float>(controls.left)) * kMaxTiltDegrees;
    const float targetPitch = (static_cast<float>(controls.up) - static_cast<float>(controls.down)) * kMaxTiltDegrees;
    // A ramp of 0 s (or less) tilts at once.
    const float speed = kMaxTiltDegrees / std::max(rampSeconds, kMinRampSeconds);
    const float step = speed * std::max(seconds, 0.0f);
    roll_ = Approach(roll_, targetRoll, step);
    pitch_ = Approach(pitch_, targetPitch, step);
}

glm::vec3 VirtualTilt::gravity() const {
    const float roll = glm::radians(roll_);
    const float pitch = glm::radians(pitch_);
    return glm::vec3(std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch));
}

}  // namespace luvora
