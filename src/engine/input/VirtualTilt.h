// A pretend phone for desktops: keys and a gamepad stick tilt it, and it reports gravity.
#pragma once

#include <glm/glm.hpp>

namespace luvora {

/// A device lying flat, screen up, that arrow keys / WASD or a stick tilt by up to
/// kMaxTiltDegrees. Its gravity is in device axes (x right, y toward the top of the screen,
/// z out of the screen) in units of g, as a phone's gyroscope reports it: (0, 0, -1) flat.
class VirtualTilt {
public:
    static constexpr float kMaxTiltDegrees = 30.0f;   ///< full key press or full stick
    static constexpr float kTiltSpeed = 120.0f;       ///< degrees per second a key tilts
    static constexpr float kStickDeadZone = 0.15f;    ///< stick magnitude ignored
    static constexpr float kMinRampSeconds = 0.001f;  ///< the quickest ramp: all at once
    static constexpr float kMaxRampSeconds = 2.0f;    ///< the slowest ramp the set-up offers

    /// s a held key takes from flat to full tilt; default kMaxTiltDegrees / kTiltSpeed (0.25 s).
    float rampSeconds = kMaxTiltDegrees / kTiltSpeed;

    struct Controls {
        bool left = false, right = false, up = false, down = false;  ///< arrows or WASD
        glm::vec2 stick{0.0f};  ///< -1..1, y up; beyond the dead zone it sets the tilt directly
    };

    /// Moves toward the tilt the controls ask for, over `seconds`.
    void Update(const Controls& controls, float seconds);
    /// Gravity in units of g, length 1. Right tilts make x positive, up tilts make y positive.
    glm::vec3 gravity() const;
    float rollDegrees() const { return roll_; }    ///< right edge down is positive
    float pitchDegrees() const { return pitch_; }  ///< top edge down is positive

private:
    float roll_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace luvora
