// The player's accessibility choices, kept in the settings store (never in the save file).
#pragma once

namespace luvora {

/// Each choice is one settings store key holding "1" or "0"; every one is off until chosen.
/// Without a running engine (a bare test) every choice reads off.
class Accessibility {
public:
    static constexpr const char* kReducedMotionKey = "ReducedMotion";  ///< no shakes, bounces or pops
    static constexpr const char* kLargerTextKey = "LargerText";        ///< every text drawn larger
    static constexpr const char* kShapeMarkersKey = "ShapeMarkers";    ///< goal, balls, star by shape too
    static constexpr float kLargerTextScale = 1.25f;                   ///< text size factor when on

    static bool reducedMotion() { return Get(kReducedMotionKey); }
    static bool largerText() { return Get(kLargerTextKey); }
    static bool shapeMarkers() { return Get(kShapeMarkersKey); }
    /// Stores a choice and saves the store.
    static void Set(const char* key, bool on);

private:
    static bool Get(const char* key);
};

}  // namespace luvora
