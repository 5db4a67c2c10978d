// The desktop platform: SDL window, GL renderer, input, device and the real-time frame loop.
#pragma once

#include "common/Status.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderFrame.h"
#include "platform/DesktopDevice.h"
#include "platform/FramePacer.h"

#include "platform/RenderQuality.h"
#include "platform/UiPointerRouter.h"

#include <glm/glm.hpp>

#include <functional>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace luvora::platform {

class FrameTarget;
class SceneRenderer;
class SdlInput;
class UiLayer;
class Window;

struct PlatformOptions {
    bool window = true;          ///< false: no window at all (headless without pictures)
    bool hidden = false;         ///< a window nobody sees, for headless screenshots
    glm::ivec2 size{1280, 720};  ///< window points, or pixels of a hidden window's picture
    bool fullScreen = false;
    bool vsync = true;
    int samples = -1;  ///< multisampling of the frame; 0 turns it off, -1 = by the renderer
    /// True while a menu (no level) is showing; such frames are capped at menuFrameRate so an
    /// idle menu does not keep cores busy. None: never a menu.
    std::function<bool()> showingMenu;
    int menuFrameRate = 30;   ///< frames per second in menus
    int frameCap = 0;         ///< the player's cap on frames per second; 0 = none
    bool playerInput = true;  ///< false: mouse, keys, pads and tilt are ignored (a script feeds input)
    bool helpOverlay = true;  ///< the controls line at the bottom (off for pictures made by tools)
    /// Frames of a fixed length also last that long in real time (a headless run that waits for
    /// a server's replies the way a player would); false: as fast as they run.
    bool fixedFramesInRealTime = false;
};

/// Smallest and largest window side in points (or picture side headless).
inline constexpr int kMinWindowSide = 16;
inline constexpr int kMaxWindowSide = 8192;

/// "WxH" (e.g. "1280x720", also "1280X720") with both sides within the limits; nothing else,
/// not even trailing characters, is accepted.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text);

/// Plugs the desktop into an engine: pumps events before each frame, draws the scene and the
/// UI in the render step, and answers the application's requests (quit, frame rate, screen
/// sleep, links). F11 and Alt+Enter toggle full screen.
class DesktopPlatform : public EngineSystem, public ApplicationBackend {
public:
    DesktopPlatform(Engine& engine, PlatformOptions options);
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    /// Opens SDL, the window and the renderers; a failure (one line for the player) when there
    /// is no display or the OpenGL version is too old. Without a window only input and the
    /// device start.
    Status Start();

    /// Runs frames until the game quits or `maxFrames` ran (0 = no limit). With `fixedSeconds`
    /// above 0 every frame advances that much (tests, tools), else by the real time it took,
    /// paced to the target frame rate when vsync does not pace it.
    void Run(int maxFrames, double fixedSeconds);
    /// Whether the render step draws; headless runs draw only the frame they photograph.
    void SetDrawing(bool draw) { drawing_ = draw; }
    /// Whether the player's mouse, keys, pads and tilt reach the game (off while a script plays).
    void SetPlayerInput(bool on) { options_.playerInput = on; }
    /// Writes the last drawn frame as a PNG; false (logged) when none was drawn or on error.
    bool SaveScreenshot(const std::string& path);
    /// The last drawn frame as RGBA rows from the top, and its size.
    std::vector<std::uint8_t> ReadFrame(glm::ivec2& size);

    InputState& input() { return input_; }
    DesktopDevice& device() { return device_; }
    bool hasWindow() const { return window_ != nullptr; }
    /// What the scene is drawn with (known once Start opened the window).
    const RenderQuality& quality() const { return quality_; }

    // EngineSystem
    void PollInput() override;
    void Render() override;
    // ApplicationBackend
    void Quit() override;
    void SetTargetFrameRate(int framesPerSecond) override;
    void SetScreenSleepAllowed(bool allowed) override;
    bool OpenURL(const std::string& url) override;
    bool SetClipboardText(const std::string& text) override;
    DisplayApplied ApplyDisplay(const DisplaySettings& settings) override;
    /// The display as this platform started it (the command line's and the stored choices).
    DisplaySettings StartedDisplay() const;

private:
    void UpdateScreen();
    double PacingRate() const;

    Engine& engine_;
    PlatformOptions options_;
    InputState input_;
    InputState* previousInput_ = nullptr;
    DesktopDevice device_;
    DeviceBackend* previousDevice_ = nullptr;
    ApplicationBackend* previousApp_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SdlInput> sdlInput_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<FrameTarget> target_;
    std::unique_ptr<UiLayer> ui_;
    UiPointerRouter windowlessPointers_;  ///< without a window a script's taps still reach the UI
    RenderQuality quality_;
    RenderFrame frame_;
    FramePacer pacer_;
    bool sdlStarted_ = false;
    bool drawing_ = true;
    bool drewFrame_ = false;
    bool quit_ = false;
    float lastDelta_ = 0.0f;
};

}  // namespace luvora::platform
