// The SDL window and its OpenGL 3.3 core context: creation, vsync, fullscreen, HiDPI sizes.
#pragma once

#include <glm/glm.hpp>

#include <optional>
#include <string>

struct SDL_Window;

namespace luvora::platform {

struct WindowOptions {
    std::string title = "Luvora";
    int width = 1280;         ///< window points
    int height = 720;         ///< window points
    bool hidden = false;      ///< headless screenshots draw into a window nobody sees
    bool fullScreen = false;  ///< desktop-sized borderless full screen
    bool vsync = true;        ///< wait for the display's refresh (adaptive when available)
};

/// Why a window could not be made; the message is one line for the player.
struct WindowError {
    enum class Kind { NoDisplay, OldOpenGl, Other } kind;
    std::string message;
};

/// One window with a current GL context. SDL's video subsystem must be initialised first.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Creates the window and context and loads GL; an error leaves nothing behind.
    std::optional<WindowError> Create(const WindowOptions& options);
    void Destroy();

    void SwapBuffers();
    void ToggleFullScreen();
    void SetFullScreen(bool fullScreen);
    /// Waits for the display's refresh (adaptive when available) or not; false when the driver refused.
    bool SetVsync(bool vsync);
    /// The size in points when not in full screen.
    void SetSize(int width, int height);
    bool fullScreen() const { return fullScreen_; }
    bool vsync() const { return vsync_; }
    /// Drawable size in pixels (larger than the window on HiDPI displays).
    glm::ivec2 drawableSize() const;
    /// Pixels per window point (2 on a typical HiDPI display).
    glm::vec2 pixelsPerPoint() const;
    glm::ivec2 pointSize() const;
    float dpi() const;
    SDL_Window* handle() const { return window_; }
    /// "4.5 (core profile) Mesa ... llvmpipe" for the log.
    std::string glDescription() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullScreen_ = false;
    bool vsync_ = false;
};

}  // namespace luvora::platform
