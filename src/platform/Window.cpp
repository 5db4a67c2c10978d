// Window and context creation with clear failures: no display, or OpenGL older than 3.3.
#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <fmt/format.h>

namespace luvora::platform {

// Owns one SDL window and its OpenGL context from creation to destruction. Create runs in a fixed
// order: attributes, window, context, version check, then vsync, and it undoes its work through
// Destroy when a later step fails. Destroy clears both handles, so the destructor can follow an
// explicit Destroy without freeing anything twice. The size queries and window changes test the
// window handle first and give zeros or do nothing without one.
Window::~Window() {
    Destroy();
}

// Returns an empty optional on success. The attributes come first because SDL reads them when it
// makes the window and the context; set later, they would not affect these.
std::optional<WindowError> Window::Create(const WindowOptions& options) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_)
        return WindowError{WindowError::Kind::Other, fmt::format("cannot open a window: {}", SDL_GetError())};

    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Copied before Destroy, whose SDL calls could overwrite the error text.
        const std::string reason = SDL_GetError();
        Destroy();
        return WindowError{
            WindowError::Kind::OldOpenGl,
            fmt::format("OpenGL 3.3 core is needed, but this system could not make such a context ({})",
                        reason)};
    }
    SDL_GL_MakeCurrent(window_, context_);
    const int version = epoxy_gl_version();  // e.g. 45 for 4.5
    // The version is ten times the major number plus the minor, so 3.1 gives 31 and is refused. An
    // OpenGL ES context is refused whatever its number.
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        // Must be read before Destroy, since glGetString needs the context to be current.
        const std::string found = glDescription();
        Destroy();
        return WindowError{WindowError::Kind::OldOpenGl,
                           fmt::format("OpenGL 3.3 core is needed, but this system offers {}", found)};
    }
    // Adaptive vsync where offered (a late frame tears instead of halving the rate).
    SetVsync(options.vsync);
    // The window was already opened in this mode by its flags; recording it makes the first toggle
    // go the right way.
    fullScreen_ = options.fullScreen;
    return std::nullopt;
}

// The context goes before the window it draws to. Either handle may be null, which lets Create
// call this after a partial start.
void Window::Destroy() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::ToggleFullScreen() {
    if (!window_) return;
    fullScreen_ = !fullScreen_;
    SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Toggles only on a difference, so repeating a request does not switch the mode back. Without a
// window the stored mode stays as it was.
void Window::SetFullScreen(bool fullScreen) {
    if (fullScreen != fullScreen_) ToggleFullScreen();
}

// The swap interval belongs to the current GL context, so Create calls this after making its own
// current.
bool Window::SetVsync(bool vsync) {
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
        return true;
    }
    // Interval -1 asks for adaptive vsync; plain vsync, 1, is tried only if that is refused. When
    // both fail, vsync_ stays false and the caller learns of it.
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    return vsync_;
}

void Window::SetSize(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::pointSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Computed per axis: 2560x1440 pixels over 1280x720 points gives (2, 2). A zero size in points, as
// without a window, gives 1 and avoids a division by zero.
glm::vec2 Window::pixelsPerPoint() const {
    const glm::ivec2 points = pointSize();
    const glm::ivec2 pixels = drawableSize();
    if (points.x <= 0 || points.y <= 0) return glm::vec2(1.0f);
    return glm::vec2(pixels) / glm::vec2(points);
}

// Uses the horizontal value of the display the window is on, or of display 0 when there is no
// window or its display is unknown. A failed query or a value not above zero gives 96.
float Window::dpi() const {
    float diagonal = 0, horizontal = 0, vertical = 0;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &diagonal, &horizontal, &vertical) != 0 ||
        horizontal <= 0)
        return 96.0f;
    return horizontal;
}

// glGetString can return null, and formatting a null C string is not allowed, so a question mark
// takes its place.
std::string Window::glDescription() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return fmt::format("OpenGL {} on {}", version ? version : "?", renderer ? renderer : "?");
}

}  // namespace luvora::platform
