// The size of the picture the game draws into, in pixels, and the display's density.
#pragma once

namespace luvora {

/// What the platform reports about the screen; headless runs keep the values they are given.
struct ScreenState {
    int width = 1280;     ///< drawable pixels (HiDPI: physical pixels, not window points)
    int height = 720;     ///< drawable pixels
    float dpi = 96.0f;    ///< dots per inch of the display
    bool fullScreen = false;
};

/// Static access for game code; the state is the calling thread's, like its engine.
class Screen {
public:
    static int width() { return State().width; }
    static int height() { return State().height; }
    static float dpi() { return State().dpi; }
    static bool fullScreen() { return State().fullScreen; }
    /// Written by the platform when the window is created or resized.
    static ScreenState& State();
};

}  // namespace luvora
