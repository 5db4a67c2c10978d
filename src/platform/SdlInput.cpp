// SDL event translation, gamepads and sensors.
#include "platform/SdlInput.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace luvora::platform {

namespace {
// Turns SDL events into calls on one InputState. Handle sorts each event: mouse and touch become
// fingers in y-up pixels, keys and pad buttons pass through the bindings into records of what is
// held, and sensor readings become gravity. The key and button handlers change their own records
// first and call ApplyHeld last, which rebuilds the tilt keys and menu actions from everything
// held. BeginFrame supplies gravity from the VirtualTilt when no accelerometer is open. SetScreen
// has to follow the window's size, because both coordinate conversions use the last sizes given.
constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
constexpr float kGravityFilter = 0.15f;       // low-pass share of each new accelerometer sample
}  // namespace

// SDL must still be running here, since the handles are closed through it. No pad is closed twice:
// a removal event closes its pad and drops it from gamepads_ in one step.
SdlInput::~SdlInput() {
    for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
}

void SdlInput::OpenDevices() {
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            // Only the first accelerometer found is tried. If it fails to open, the loop still
            // ends, accelerometer_ stays null and BeginFrame falls back to the virtual tilt.
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                accelerometer_ = SDL_SensorOpen(i);
                if (accelerometer_)
                    Log::Info("Tilt: accelerometer \"{}\"", SDL_SensorGetName(accelerometer_));
                break;
            }
        }
    }
    state_.SetGyroscopeIsReal(accelerometer_ != nullptr);
    if (!accelerometer_)
        Log::Info("Tilt: no sensors; arrow keys, WASD or a gamepad stick tilt a virtual device");
    // Gamepads present at start also arrive as SDL_CONTROLLERDEVICEADDED events.
}

// Each size is kept at 1 or more, because MouseToPixels divides by points_ and a window can report
// a zero size.
void SdlInput::SetScreen(glm::vec2 points, glm::vec2 pixels) {
    points_ = glm::max(points, glm::vec2(1.0f));
    pixels_ = glm::max(pixels, glm::vec2(1.0f));
}

// SDL gives the mouse in points from the top-left corner. With 1280x720 points on 2560x1440 pixels
// the scale is 2, so (100, 20) becomes (200, 1440 - 40) = (200, 1400).
glm::vec2 SdlInput::MouseToPixels(int x, int y) const {
    const glm::vec2 scale = pixels_ / points_;
    return {static_cast<float>(x) * scale.x, pixels_.y - static_cast<float>(y) * scale.y};
}

// SDL gives fingers as fractions of the window, so points_ plays no part. On 1280x720 pixels
// (0.25, 0.25) becomes (320, 540).
glm::vec2 SdlInput::FingerToPixels(float x, float y) const {
    return {x * pixels_.x, (1.0f - y) * pixels_.y};
}

void SdlInput::Handle(const SDL_Event& event) {
    TouchTracker& fingers = state_.fingers();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // mouseFinger_ is the tracker id of the pressed mouse, or -1 while the button is up. A
            // second press without a release between them is ignored, so the first finger's id is
            // not lost while it is down.
            if (mouseFinger_ < 0) {
                mouseFinger_ = fingers.FreeId();
                fingers.Down(mouseFinger_, MouseToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // The position is stored even with no button held, for hovering; the finger below
            // moves only during a press.
            state_.SetMousePosition(MouseToPixels(event.motion.x, event.motion.y));
            if (mouseFinger_ < 0) break;
            fingers.Move(mouseFinger_, MouseToPixels(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            state_.AddWheel(event.wheel.preciseY);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                mouseFinger_ < 0)
                break;
            fingers.Up(mouseFinger_, MouseToPixels(event.button.x, event.button.y));
            mouseFinger_ = -1;
            break;
        case SDL_FINGERDOWN: {
            // Mouse clicks also arrive as finger events of the mouse "touch device".
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Touches and the mouse take ids from the same tracker. fingers_ remembers which id
            // this SDL finger got, for its later motion and release.
            const int id = fingers.FreeId();
            fingers_[event.tfinger.fingerId] = id;
            fingers.Down(id, FingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // A finger can be missing from the map, for example when ReleaseEverything cleared it
            // while it still rested on the glass. Its motion and release are then ignored until it
            // touches down again.
            const auto it = fingers_.find(event.tfinger.fingerId);
            if (it != fingers_.end())
                fingers.Move(it->second, FingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const auto it = fingers_.find(event.tfinger.fingerId);
            if (it == fingers_.end()) break;
            fingers.Up(it->second, FingerToPixels(event.tfinger.x, event.tfinger.y));
            // Erased only after Up has read the id through the iterator.
            fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so holding a key gives one press and one release.
            if (event.key.repeat) break;
            HandleKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            state_.AddText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event cdevice.which is a device index, but in a removed event it is an
            // instance id. That is why the removal below compares instance ids and not this value.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                gamepads_.push_back(pad);
                Log::Info("Gamepad \"{}\" connected", SDL_GameControllerName(pad));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(gamepads_, [&](SDL_GameController* pad) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != event.cdevice.which)
                    return false;
                SDL_GameControllerClose(pad);
                return true;
            });
            // A removed pad sends no more axis events, so its last stick value would go on tilting
            // the virtual device.
            pad_ = {};
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleGamepadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // Scales the 16-bit axis to about -1..1: 16384 gives 0.5. One pad_ serves all
            // gamepads, so the latest axis event wins.
            const float value = static_cast<float>(event.caxis.value) / 32767.0f;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_.stick.x = value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_.stick.y = -value;  // SDL's y points down
            break;
        }
        case SDL_SENSORUPDATE:
            // The instance id keeps out other sensors' events. A phone lying flat reads about (0,
            // 0, 9.81), which the negation and division turn into (0, 0, -1), in units of g.
            if (accelerometer_ && event.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
                // SDL reports the push that holds the phone up (+z flat); the game wants gravity.
                const glm::vec3 reading =
                    -glm::vec3(event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]) /
                    kStandardGravity;
                state_.SetAcceleration(reading);
                // The raw reading goes out as acceleration, while gravity follows it slowly so
                // that a shake hardly tilts the level. If gravity_ is (0, 0, -1) and the reading
                // jumps to (1, 0, 0), one sample moves it to (0.15, 0, -0.85).
                gravity_ += (reading - gravity_) * kGravityFilter;
                state_.SetGravity(gravity_);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // Releases made while the window is away may not arrive here, so everything held
                // is let go at once.
                ReleaseEverything();
                state_.NoteFocusLost();  // a level pauses and waits for the player
            }
            break;
        default:
            break;
    }
}

// The order matters. The state is released directly, then the records are emptied, and ApplyHeld
// last brings keys_ and actionsDown_ into line. With the records still filled, keys_ would go on
// tilting, and actionsDown_ would still say "down", so SetAction would swallow the next press of
// that action.
void SdlInput::ReleaseEverything() {
    state_.fingers().CancelAll();
    fingers_.clear();
    mouseFinger_ = -1;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) state_.SetKey(static_cast<Key>(k), false);
    for (int a = 0; a < static_cast<int>(MenuAction::Count); ++a)
        state_.SetMenuAction(static_cast<MenuAction>(a), false);
    heldKeys_.clear();
    heldPadButtons_.clear();
    fixedBack_ = false;
    fixedArrows_ = {};
    ApplyHeld();
}

namespace {

/// The keys that do the same whatever is bound: text editing, full screen, the arrows in menus.
std::optional<Key> FixedKey(SDL_Scancode code) {
    // Scancodes name physical positions, so the W, A, S and D cases stay in the same place on
    // other keyboard layouts.
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_D:
            return Key::D;
        default:
            return std::nullopt;
    }
}

/// The menu direction of an arrow key; the arrows always move a menu's focus.
std::optional<MenuAction> ArrowAction(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return MenuAction::Left;
        case SDL_SCANCODE_RIGHT:
            return MenuAction::Right;
        case SDL_SCANCODE_UP:
            return MenuAction::Up;
        case SDL_SCANCODE_DOWN:
            return MenuAction::Down;
        default:
            return std::nullopt;
    }
}

/// The name a key is bound by; the keypad's Enter counts as Return.
std::string BindingName(SDL_Scancode code) {
    if (code == SDL_SCANCODE_KP_ENTER) return "Return";
    // A key without a name gives an empty string, which HandleKey does not report as pressed.
    const char* name = SDL_GetScancodeName(code);
    return name ? name : "";
}

}  // namespace

// One key can count in several ways at once: as a fixed Key, as a menu arrow or back button, and
// as whatever action its name is bound to. Left, for example, sets Key::Left and the menu's Left,
// and may also be bound to a tilt.
void SdlInput::HandleKey(SDL_Scancode code, bool down) {
    if (const auto key = FixedKey(code)) state_.SetKey(*key, down);
    if (const auto arrow = ArrowAction(code)) fixedArrows_[static_cast<std::size_t>(*arrow)] = down;
    if (code == SDL_SCANCODE_AC_BACK) fixedBack_ = down;  // a phone's back button is always back
    const std::string name = BindingName(code);
    if (down && !name.empty()) state_.NotePressedKey(name);
    // Alt+Enter toggles full screen; it is not a menu's Enter.
    const bool fullScreenChord = code == SDL_SCANCODE_RETURN && down && (SDL_GetModState() & KMOD_ALT);
    const auto action = state_.bindings.ActionForKey(name);
    if (down && action && !fullScreenChord) {
        // The action is stored as it was bound at the press, and the release erases by scancode
        // without looking at the bindings. Rebinding a key while it is held therefore cannot leave
        // its old action stuck.
        heldKeys_[code] = *action;
    } else if (!down) {
        heldKeys_.erase(code);
    }
    ApplyHeld();
}

// Works everything out afresh instead of switching single flags. With two keys bound to TiltLeft,
// releasing one leaves the other's entry in heldKeys_, so keys_.left stays true. A key and a pad
// button share an action in the same way.
void SdlInput::ApplyHeld() {
    auto held = [&](BoundAction action) {
        for (const auto& [code, bound] : heldKeys_)
            if (bound == action) return true;
        for (const auto& [button, bound] : heldPadButtons_)
            if (bound == action) return true;
        return false;
    };
    keys_.left = held(BoundAction::TiltLeft);
    keys_.right = held(BoundAction::TiltRight);
    keys_.up = held(BoundAction::TiltUp);
    keys_.down = held(BoundAction::TiltDown);
    SetAction(MenuAction::Submit, held(BoundAction::Confirm));
    SetAction(MenuAction::Back, held(BoundAction::Back) || fixedBack_);
    for (MenuAction arrow : {MenuAction::Left, MenuAction::Right, MenuAction::Up, MenuAction::Down})
        SetAction(arrow, fixedArrows_[static_cast<std::size_t>(arrow)]);
}

// actionsDown_ mirrors what the state was last told from here. ReleaseEverything writes to the
// state past this mirror and needs its ApplyHeld call to bring the two together.
void SdlInput::SetAction(MenuAction action, bool down) {
    // Only changes reach the state, so a key held across frames keeps one press.
    bool& was = actionsDown_[static_cast<std::size_t>(action)];
    if (was == down) return;
    was = down;
    state_.SetMenuAction(action, down);
}

void SdlInput::HandleGamepadButton(std::uint8_t button, bool down) {
    const auto sdlButton = static_cast<SDL_GameControllerButton>(button);
    // The d-pad writes the same slots as the keyboard's arrows and moves a menu's focus without a
    // binding. The button still goes on to the binding lookup below.
    auto arrow = [&](MenuAction a) { fixedArrows_[static_cast<std::size_t>(a)] = down; };
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            arrow(MenuAction::Up);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            arrow(MenuAction::Down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            arrow(MenuAction::Left);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            arrow(MenuAction::Right);
            break;
        default:
            break;
    }
    const char* text = SDL_GameControllerGetStringForButton(sdlButton);
    const std::string name = text ? text : "";
    if (down && !name.empty()) state_.NotePressedPadButton(name);
    const auto action = state_.bindings.ActionForPadButton(name);
    // Start pauses like Back on every pad, whatever is bound.
    const bool start = sdlButton == SDL_CONTROLLER_BUTTON_START;
    if (down && (action || start)) {
        // The bound action wins when there is one. Only an unbound Start gets as far as the
        // fallback, Back.
        heldPadButtons_[button] = action.value_or(BoundAction::Back);
    } else if (!down) {
        heldPadButtons_.erase(button);
    }
    ApplyHeld();
}

// Runs once per frame, after the frame's events if they are to count in it. With a real
// accelerometer the sensor events have already set gravity, so only the state's own frame starts
// here.
void SdlInput::BeginFrame(float seconds) {
    if (!accelerometer_) {
        tilt_.rampSeconds = state_.tiltRampSeconds;
        // The directions come from the keys and the stick from the gamepad, joined in a copy so
        // that neither record changes.
        VirtualTilt::Controls controls = keys_;
        controls.stick = pad_.stick;
        tilt_.Update(controls, seconds);
        state_.SetGravity(tilt_.gravity());
        // A virtual device is never shaken, so its acceleration is gravity alone.
        state_.SetAcceleration(tilt_.gravity());
    }
    state_.BeginFrame(seconds);
}

void SdlInput::Rumble() {
    // The strengths are shares of 0xFFFF, about 56% for the low-frequency motor and 75% for the
    // high one, for 40 milliseconds. A pad that cannot rumble just returns an error, which is
    // ignored.
    for (SDL_GameController* pad : gamepads_) SDL_GameControllerRumble(pad, 0x9000, 0xC000, 40);
}

}  // namespace luvora::platform
