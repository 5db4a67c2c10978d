// The player's tilt set-up: neutral pose, dead zone, sensitivity, response curve, key ramp.
#pragma once

#include <glm/glm.hpp>

#include <optional>

namespace luvora {

class SettingsStore;

/// Kept under the settings store key "TiltSetup" as JSON. The defaults change nothing: no
/// dead zone, sensitivity 1, a straight response, the virtual tilt's 0.25 s ramp and no
/// stored neutral pose (levels then calibrate by themselves as they start).
struct TiltSetup {
    static constexpr const char* kSettingsKey = "TiltSetup";
    static constexpr float kMaxDeadZone = 0.5f;      ///< g
    static constexpr float kMinSensitivity = 0.25f;  ///< times the reading
    static constexpr float kMaxSensitivity = 3.0f;
    static constexpr float kMinCurve = 0.5f;  ///< below 1: quick to respond near flat
    static constexpr float kMaxCurve = 3.0f;  ///< above 1: fine control near flat

    float deadZone = 0.0f;             ///< g of tilt ignored around the neutral pose, 0..kMaxDeadZone
    float sensitivity = 1.0f;          ///< times the reading
    float curve = 1.0f;                ///< exponent of the response to the tilt beyond the dead zone
    float rampSeconds = 0.25f;         ///< s a held key takes to reach full virtual tilt
    std::optional<glm::vec3> neutral;  ///< g, where the player holds the device; none: calibrate at start

    /// The stored set-up, each value clamped to its range; a damaged entry is logged and the
    /// defaults are used.
    static TiltSetup Load(const SettingsStore& store);
    /// Writes the set-up into `store` (the caller saves it).
    void Store(SettingsStore& store) const;
    /// `tilt` (x, y in g, already relative to the neutral pose) through the dead zone, the
    /// curve and the sensitivity. Defaults return it unchanged.
    glm::vec2 Shape(glm::vec2 tilt) const;

    bool operator==(const TiltSetup&) const = default;
};

}  // namespace luvora
