// Static access to the current frame's input for game code: touches, tilt, menu keys.
#pragma once

#include "engine/input/InputState.h"

namespace luvora {

/// Game code reads input here. The platform installs its InputState; without one (a bare
/// engine in a test) a default state with no touches and a flat device is used. Both are the
/// calling thread's, so an engine on another thread reads input of its own.
class Input {
public:
    static int touchCount() { return static_cast<int>(State().touches().size()); }
    /// The touch at `index` (0 = the first finger down); index must be below touchCount().
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return State().touches(); }

    /// The gyroscope's gravity in device axes, units of g; (0, 0, 0) until it is enabled.
    static glm::vec3 gyroGravity();
    static bool gyroEnabled() { return State().gyroEnabled; }
    /// Switches the gyroscope on (the virtual device on desktops without one).
    static void SetGyroEnabled(bool enabled) { State().gyroEnabled = enabled; }
    /// The accelerometer in device axes, units of g; (0, 0, -1) for a device lying flat.
    static glm::vec3 acceleration() { return State().acceleration(); }

    static bool GetKey(Key key) { return State().GetKey(key); }
    static bool GetKeyDown(Key key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(Key key) { return State().GetKeyUp(key); }
    static bool GetMenuActionDown(MenuAction action) { return State().GetMenuActionDown(action); }
    /// True on the frame after the window lost focus or was minimised.
    static bool focusLost() { return State().focusLost(); }

    /// The state game code reads.
    static InputState& State();
    /// Installs `state` (nullptr: the default one); returns the previous one.
    static InputState* SetState(InputState* state);
};

}  // namespace luvora
