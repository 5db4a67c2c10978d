// Start-up, the per-frame platform steps and the real-time frame loop.
#include "platform/DesktopPlatform.h"

#include "engine/Assert.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/TiltSetup.h"
#include "engine/render/Screen.h"
#include "platform/FrameTarget.h"
#include "platform/SceneRenderer.h"
#include "platform/Screenshot.h"
#include "platform/SdlInput.h"
#include "platform/UiLayer.h"
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace luvora::platform {

namespace {

/// The help overlay's line, with the keys the player bound.
std::string HelpText(const KeyBindings& keys) {
    return "Tilt: " + keys.KeysText(BoundAction::TiltLeft) + ", " + keys.KeysText(BoundAction::TiltRight) +
           ", " + keys.KeysText(BoundAction::TiltUp) + ", " + keys.KeysText(BoundAction::TiltDown) +
           " / gamepad stick\nMenus: arrows, " + keys.KeysText(BoundAction::Confirm) +
           "    Back: " + keys.KeysText(BoundAction::Back) + "    Full screen: F11";
}
// A variable set to an empty string counts as unset.
bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Only differences between two readings mean anything. The steady clock does not jump when the
// system time is changed.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Splits at the first x, so "1280x720" gives {1280, 720} if both sides are in range. A second x
// ends up among the height's digits and is refused there.
std::optional<glm::ivec2> ParseWindowSize(std::string_view text) {
    // Digits only, so signs, spaces and trailing characters that sscanf would let by are refused.
    const auto side = [](std::string_view digits) -> std::optional<int> {
        // Five digits reach at most 99999, so the sum below cannot overflow an int.
        if (digits.empty() || digits.size() > 5) return std::nullopt;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        if (value < kMinWindowSide || value > kMaxWindowSide) return std::nullopt;
        return value;
    };
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = side(text.substr(0, x));
    const auto height = side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return glm::ivec2(*width, *height);
}

// Installs this object's input, device and application backend and remembers what each replaced,
// for the destructor to put back. No window or SDL is touched until Start.
DesktopPlatform::DesktopPlatform(Engine& engine, PlatformOptions options)
    : engine_(engine), options_(options), device_(engine.app().persistentDataPath) {
    previousInput_ = Input::SetState(&input_);
    input_.bindings = KeyBindings::Load(engine.settings());
    input_.tiltRampSeconds = TiltSetup::Load(engine.settings()).rampSeconds;
    previousDevice_ = Device::SetBackend(&device_);
    previousApp_ = engine_.app().backend;
    engine_.app().backend = this;
    engine_.AddSystem(*this);
    // Start creates the SDL input later, and a windowless run never does, so a pulse without it
    // does nothing.
    device_.rumble = [this](HapticKind) {
        if (sdlInput_) sdlInput_->Rumble();
    };
    // Gives layout code a size to work with even before Start.
    ScreenState& screen = Screen::State();
    screen.width = options_.size.x;
    screen.height = options_.size.y;
}

// Leaves the engine first, then restores the previous backends, then frees the graphics from the
// users of the context down to the window. SDL itself goes last because the window and devices
// belong to it.
DesktopPlatform::~DesktopPlatform() {
    engine_.RemoveSystem(*this);
    // Each platform puts back what was there before it: only right when they go newest first.
    LUVORA_ASSERT(engine_.app().backend == this, "platforms of one engine destroyed out of order");
    engine_.app().backend = previousApp_;
    [[maybe_unused]] DeviceBackend* device = Device::SetBackend(previousDevice_);
    LUVORA_ASSERT(device == &device_, "platforms destroyed out of order: the device would go back wrong");
    [[maybe_unused]] InputState* input = Input::SetState(previousInput_);
    LUVORA_ASSERT(input == &input_, "platforms destroyed out of order: the input would go back wrong");
    // GL objects go while the context is still current.
    ui_.reset();
    target_.reset();
    scene_.reset();
    sdlInput_.reset();
    window_.reset();
    if (sdlStarted_) SDL_Quit();
}

// Has three outcomes: no window at all, a hidden window for pictures, or a visible one. A failure
// may leave some members already made; the destructor releases them.
Status DesktopPlatform::Start() {
    if (!options_.window) {
        // Laid out as a picture of this size would be, so that a script's taps land alike.
        Screen::State().width = options_.size.x;
        Screen::State().height = options_.size.y;
        return Status::Ok();
    }
    // Mouse clicks must not also arrive as touches, nor touches as clicks: each has one source.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Must be set before SDL_Init, since SDL turns the screen saver off by default when video
    // starts. SetScreenSleepAllowed makes the real choice below.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool askedDriver = asked && *asked;
    const bool display = HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
    const std::string noDisplay =
        "luvora: no display to open a window on; run with --headless to play without one";
    // A driver named in SDL_VIDEODRIVER skips this check, so the player's choice is tried even
    // with no display variable set.
    if (!display && !askedDriver) {
        if (!options_.hidden) return Status::Failure(noDisplay);
        // Headless pictures need no display: draw offscreen (EGL) without probing for one.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Status::Failure(fmt::format("{} ({})", noDisplay, SDL_GetError()));
    }
    // Recorded at once, so the destructor shuts SDL down even if a later step fails.
    sdlStarted_ = true;
    // SDL falls back to drivers without a screen; a visible window there would be a lie.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.hidden && !askedDriver && (driver == "offscreen" || driver == "dummy"))
        return Status::Failure(noDisplay);
    // Optional devices: their absence is normal on a desktop.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);

    window_ = std::make_unique<Window>();
    WindowOptions windowOptions;
    windowOptions.width = options_.size.x;
    windowOptions.height = options_.size.y;
    windowOptions.hidden = options_.hidden;
    windowOptions.fullScreen = options_.fullScreen;
    // A hidden window is never swapped, so it has no use for vsync.
    windowOptions.vsync = options_.vsync && !options_.hidden;
    if (auto error = window_->Create(windowOptions)) {
        window_.reset();
        return Status::Failure("luvora: " + error->message);
    }
    Log::Info("Window: {}, vsync {}", window_->glDescription(), window_->vsync() ? "on" : "off");
    // Needs the GL context that Create made. The result may be null, which is passed on as an
    // empty name.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    quality_ = ChooseRenderQuality(renderer ? renderer : "", options_.samples);
    // The taps form a square of side 2 x kernel + 1: a kernel of 1 gives 9, one of 2 gives 25.
    Log::Info("Picture: {} renderer, {}x MSAA, {} shadow map, {} shadow taps",
              quality_.softwareRenderer ? "software" : "hardware", quality_.samples, quality_.shadowMapSize,
              (2 * quality_.shadowKernel + 1) * (2 * quality_.shadowKernel + 1));

    scene_ = std::make_unique<SceneRenderer>();
    if (Status built = scene_->Init(quality_.shadowMapSize, quality_.shadowKernel); !built) {
        return Status::Failure("luvora: cannot build the renderer: " + built.Reason());
    }
    target_ = std::make_unique<FrameTarget>(quality_.samples);
    ui_ = std::make_unique<UiLayer>();
    if (Status built = ui_->Init(); !built)
        return Status::Failure("luvora: cannot build the UI renderer: " + built.Reason());

    sdlInput_ = std::make_unique<SdlInput>(input_);
    sdlInput_->OpenDevices();
    // An earlier call was ignored because SDL was not running, so the engine's current setting is
    // applied here.
    SetScreenSleepAllowed(engine_.app().screenSleepAllowed);
    UpdateScreen();
    return Status::Ok();
}

void DesktopPlatform::UpdateScreen() {
    ScreenState& screen = Screen::State();
    if (!window_) return;
    // A hidden window draws at the requested size, whatever size the window system gave it.
    const glm::ivec2 pixels = options_.hidden ? options_.size : window_->drawableSize();
    screen.width = pixels.x;
    screen.height = pixels.y;
    screen.dpi = window_->dpi();
    screen.fullScreen = window_->fullScreen();
    // Window points and drawable pixels can differ on a dense display, for example 800x600 points
    // over 1600x1200 pixels. The input gets both sizes so it can convert between them.
    if (sdlInput_)
        sdlInput_->SetScreen(glm::vec2(options_.hidden ? options_.size : window_->pointSize()),
                             glm::vec2(pixels));
}

// Drains the SDL events, begins the input frame, then routes the pointers. Routing comes last
// because it works on the pointers of the frame just begun.
void DesktopPlatform::PollInput() {
    if (sdlInput_) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                Application::Quit();
                continue;
            }
            // Repeats are skipped, or holding the key would flip the mode over and over.
            if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                (event.key.keysym.scancode == SDL_SCANCODE_F11 ||
                 ((event.key.keysym.scancode == SDL_SCANCODE_RETURN) && (event.key.keysym.mod & KMOD_ALT)))) {
                window_->ToggleFullScreen();
            }
            // Handled inside the loop, so that events queued after a resize are read against the
            // new size.
            if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                  event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)) {
                UpdateScreen();
            }
            // With player input off the queue is still emptied, and quitting and full screen still
            // work, but the game sees none of the events.
            if (options_.playerInput) sdlInput_->Handle(event);
        }
        UpdateScreen();
        if (options_.playerInput) {
            sdlInput_->BeginFrame(lastDelta_);
        } else {
            input_.BeginFrame(lastDelta_);
        }
    } else {
        input_.BeginFrame(lastDelta_);
    }
    const glm::vec2 screen(Screen::width(), Screen::height());
    if (ui_) {
        ui_->RoutePointers(input_, screen);
    } else {
        // Without a UI layer the pointers are still routed, so scripted taps work in a windowless
        // run.
        windowlessPointers_.Route(input_, screen);
    }
}

void DesktopPlatform::Render() {
    // A windowless run leaves here every time, so it never has a frame to read back.
    if (!window_ || !drawing_) return;
    LUVORA_ASSERT(target_ && scene_ && ui_ && sdlInput_,
                  "a window without the renderers Start makes with it");
    const glm::ivec2 size(Screen::width(), Screen::height());
    frame_.Collect(size.x, size.y);
    target_->Begin(size);
    scene_->Draw(frame_, size);
    // The tilt help is left out when there is an accelerometer.
    ui_->Draw(size, options_.helpOverlay && !sdlInput_->hasAccelerometer() ? HelpText(input_.bindings) : "");
    // Done for hidden windows too: the frame stays in the target, where ReadFrame finds it.
    target_->Resolve();
    if (!options_.hidden) {
        target_->BlitToWindow(window_->drawableSize());
        window_->SwapBuffers();
    }
    drewFrame_ = true;
}

// Gives frames per second, with 0 meaning that vsync sets the pace. A target set by the game comes
// first and ignores both the menu rate and the frame cap.
double DesktopPlatform::PacingRate() const {
    const int target = engine_.app().targetFrameRate;
    if (target > 0) return target;
    double rate = 0.0;
    if (options_.showingMenu && options_.showingMenu()) {
        // Vsync does not pace every driver (a software one under a virtual display swaps at
        // once), and a menu needs no more than this anywhere.
        rate = options_.menuFrameRate;
    } else {
        // No target: vsync paces; without it, do not spin faster than a phone's 60.
        rate = window_ && window_->vsync() ? 0.0 : 60.0;
    }
    // The cap can only lower a rate that is set: 60 with a cap of 30 gives 30. When vsync paces
    // (0), the cap becomes the rate itself.
    if (options_.frameCap > 0)
        rate = rate > 0.0 ? std::min<double>(rate, options_.frameCap) : options_.frameCap;
    return rate;
}

DisplaySettings DesktopPlatform::StartedDisplay() const {
    DisplaySettings started;
    started.width = options_.size.x;
    started.height = options_.size.y;
    // Asked of the window because a key can toggle full screen without changing the options.
    started.fullScreen = window_ ? window_->fullScreen() : options_.fullScreen;
    started.vsync = options_.vsync;
    started.msaaSamples = options_.samples;
    started.frameCap = options_.frameCap;
    return started;
}

// Applies what can change while running and names the rest in the result. The frame cap needs
// nothing more, since Run asks for the pacing rate before every frame it paces.
DisplayApplied DesktopPlatform::ApplyDisplay(const DisplaySettings& settings) {
    options_.frameCap = settings.frameCap;
    DisplayApplied applied;
    // The frame's samples are chosen with the renderer at start.
    if (settings.msaaSamples != options_.samples) {
        applied.now = false;
        applied.atNextStart = "anti-aliasing";
    }
    if (!window_ || options_.hidden) return applied;  // a picture keeps its size
    window_->SetFullScreen(settings.fullScreen);
    // The size is set only after leaving full screen; in full screen it is just remembered in the
    // options.
    if (!settings.fullScreen) window_->SetSize(settings.width, settings.height);
    options_.size = {settings.width, settings.height};
    // Only a refused wish for vsync is reported, not a failure to turn it off. If the samples wait
    // as well, the text reads "anti-aliasing and vsync".
    if (!window_->SetVsync(settings.vsync) && settings.vsync) {
        applied.now = false;
        applied.atNextStart = applied.atNextStart.empty() ? "vsync" : applied.atNextStart + " and vsync";
    }
    options_.vsync = settings.vsync;
    UpdateScreen();
    return applied;
}

// A positive fixedSeconds makes each frame advance by exactly that much and skips the pacer;
// otherwise real time is measured. A maxFrames of 0 or less runs until something asks to quit.
void DesktopPlatform::Run(int maxFrames, double fixedSeconds) {
    double last = SteadySeconds();
    for (int frame = 0; (maxFrames <= 0 || frame < maxFrames) && !quit_ && !engine_.app().quitRequested;
         ++frame) {
        double seconds = fixedSeconds;
        if (fixedSeconds <= 0.0) {
            pacer_.SetRate(PacingRate());
            if (const double wait = pacer_.WaitBefore(SteadySeconds()); wait > 0.0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            // Read after the wait, so the frame's duration includes the time slept.
            const double now = SteadySeconds();
            // The first frame has no predecessor to measure from and would come out near 0, so it
            // gets a nominal sixtieth.
            seconds = frame == 0 ? 1.0 / 60.0 : now - last;
            last = now;
        }
        // Stored before the frame runs, because PollInput hands it to the input.
        lastDelta_ = static_cast<float>(seconds);
        const double start = SteadySeconds();
        engine_.RunFrame(seconds);
        if (fixedSeconds > 0.0 && options_.fixedFramesInRealTime) {
            // A 0.02 s step that took 0.005 s to compute sleeps for 0.015 s. A frame that overran
            // does not sleep, and the lost time is not made up later.
            const double rest = start + fixedSeconds - SteadySeconds();
            if (rest > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        }
    }
}

// Returns no pixels and a size of 0 until Render has finished a frame.
std::vector<std::uint8_t> DesktopPlatform::ReadFrame(glm::ivec2& size) {
    size = glm::ivec2(0);
    if (!drewFrame_ || !target_) return {};
    size = target_->size();
    return target_->ReadPixels();
}

// Reports failure both when nothing was drawn and when the file cannot be written, with a log line
// for each.
bool DesktopPlatform::SaveScreenshot(const std::string& path) {
    glm::ivec2 size;
    const auto pixels = ReadFrame(size);
    if (pixels.empty()) {
        Log::Error("No frame was drawn, so there is no screenshot for {}", path);
        return false;
    }
    if (!WritePng(path, size.x, size.y, pixels)) {
        Log::Error("Cannot write the screenshot {}", path);
        return false;
    }
    Log::Info("Screenshot {} ({}x{})", path, size.x, size.y);
    return true;
}

void DesktopPlatform::Quit() {
    // Run looks at this between frames, so the current frame is finished first.
    quit_ = true;
}

void DesktopPlatform::SetTargetFrameRate(int framesPerSecond) {
    // Negative rates count as 0. In real-time mode Run sets the rate again from PacingRate before
    // the next frame.
    pacer_.SetRate(framesPerSecond > 0 ? framesPerSecond : 0);
}

void DesktopPlatform::SetScreenSleepAllowed(bool allowed) {
    // Nothing is lost by ignoring an early call: Start applies the engine's setting once SDL runs.
    if (!sdlStarted_) return;
    if (allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
}

bool DesktopPlatform::SetClipboardText(const std::string& text) {
    // Without a window (headless) SDL has no clipboard; the engine keeps the text anyway.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // SDL returns 0 for success.
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool DesktopPlatform::OpenURL(const std::string& url) {
    // A windowless run has not started SDL yet, so it is started here without any subsystem.
    // Setting the flag makes the destructor shut it down again.
    if (!sdlStarted_ && SDL_Init(0) != 0) return false;
    sdlStarted_ = true;
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace luvora::platform
