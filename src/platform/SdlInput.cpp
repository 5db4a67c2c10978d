// SDL event translation, gamepads and sensors.
#include "platform/SdlInput.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace luvora::platform {

namespace {
constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
constexpr float kGravityFilter = 0.15f;       // low-pass share of each new accelerometer sample
}  // namespace

SdlInput::~SdlInput() {
    for (SDL_GameController* pad : gamepads_) SDL_GameControllerClose(pad);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
}

void SdlInput::OpenDevices() {
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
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

void SdlInput::SetScreen(glm::vec2 points, glm::vec2 pixels) {
    points_ = glm::max(points, glm::vec2(1.0f));
    pixels_ = glm::max(pixels, glm::vec2(1.0f));
}

glm::vec2 SdlInput::MouseToPixels(int x, int y) const {
    const glm::vec2 scale = pixels_ / points_;
    return {static_cast<float>(x) * scale.x, pixels_.y - static_cast<float>(y) * scale.y};
}

glm::vec2 SdlInput::FingerToPixels(float x, float y) const {
    return {x * pixels_.x, (1.0f - y) * pixels_.y};
}

void SdlInput::Handle(const SDL_Event& event) {
    TouchTracker& fingers = state_.fingers();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (mouseFinger_ < 0) {
                mouseFinger_ = fingers.FreeId();
                fingers.Down(mouseFinger_, MouseToPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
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
            const int id = fingers.FreeId();
            fingers_[event.tfinger.fingerId] = id;
            fingers.Down(id, FingerToPixels(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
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
            fingers_.erase(it);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) break;
            HandleKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            state_.AddText(event.text.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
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
            pad_ = {};
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleGamepadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float value = static_cast<float>(event.caxis.value) / 32767.0f;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_.stick.x = value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_.stick.y = -value;  // SDL's y points down
            break;
        }
        case SDL_SENSORUPDATE:
            if (accelerometer_ && event.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
                // SDL reports the push that holds the phone up (+z flat); the game wants gravity.
                const glm::vec3 reading =
                    -glm::vec3(event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]) /
                    kStandardGravity;
                state_.SetAcceleration(reading);
                gravity_ += (reading - gravity_) * kGravityFilter;
                state_.SetGravity(gravity_);
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                ReleaseEverything();
                state_.NoteFocusLost();  // a level pauses and waits for the player
            }
            break;
        default:
            break;
    }
}

void SdlInput::ReleaseEverything() {
    state_.fingers().CancelAll();
    fingers_.clear();
    mouseFinger_ = -1;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) state_.SetKey(static_cast<Key>(k), false);
    for (int a = 0; a < static_cast<int>(MenuAction::Count); ++a)
        state_.SetMenuAction(static_cast<MenuAction>(a), false);
    for (bool& b : arrows_) b = false;
    for (bool& b : wasd_) b = false;
    keys_ = {};
}

void SdlInput::HandleKey(SDL_Scancode code, bool down) {
    auto key = [&](Key k) { state_.SetKey(k, down); };
    auto action = [&](MenuAction a) { state_.SetMenuAction(a, down); };
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            key(Key::Escape);
            action(MenuAction::Back);
            break;
        case SDL_SCANCODE_AC_BACK:
            action(MenuAction::Back);
            break;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            // Alt+Enter toggles full screen; it is not a menu's Enter.
            if (down && (SDL_GetModState() & KMOD_ALT)) break;
            key(Key::Return);
            action(MenuAction::Submit);
            break;
        case SDL_SCANCODE_SPACE:
            key(Key::Space);
            action(MenuAction::Submit);
            break;
        case SDL_SCANCODE_BACKSPACE:
            key(Key::Backspace);
            break;
        case SDL_SCANCODE_DELETE:
            key(Key::Delete);
            break;
        case SDL_SCANCODE_TAB:
            key(Key::Tab);
            break;
        case SDL_SCANCODE_HOME:
            key(Key::Home);
            break;
        case SDL_SCANCODE_END:
            key(Key::End);
            break;
        case SDL_SCANCODE_F11:
            key(Key::F11);
            break;
        case SDL_SCANCODE_LEFT:
            key(Key::Left);
            action(MenuAction::Left);
            arrows_[0] = down;
            break;
        case SDL_SCANCODE_RIGHT:
            key(Key::Right);
            action(MenuAction::Right);
            arrows_[1] = down;
            break;
        case SDL_SCANCODE_UP:
            key(Key::Up);
            action(MenuAction::Up);
            arrows_[2] = down;
            break;
        case SDL_SCANCODE_DOWN:
            key(Key::Down);
            action(MenuAction::Down);
            arrows_[3] = down;
            break;
        case SDL_SCANCODE_A:
            key(Key::A);
            wasd_[0] = down;
            break;
        case SDL_SCANCODE_D:
            key(Key::D);
            wasd_[1] = down;
            break;
        case SDL_SCANCODE_W:
            key(Key::W);
            wasd_[2] = down;
            break;
        case SDL_SCANCODE_S:
            key(Key::S);
            wasd_[3] = down;
            break;
        default:
            break;
    }
    keys_.left = arrows_[0] || wasd_[0];
    keys_.right = arrows_[1] || wasd_[1];
    keys_.up = arrows_[2] || wasd_[2];
    keys_.down = arrows_[3] || wasd_[3];
}

void SdlInput::HandleGamepadButton(std::uint8_t button, bool down) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            state_.SetMenuAction(MenuAction::Submit, down);
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
            state_.SetMenuAction(MenuAction::Back, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            state_.SetMenuAction(MenuAction::Up, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            state_.SetMenuAction(MenuAction::Down, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            state_.SetMenuAction(MenuAction::Left, down);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            state_.SetMenuAction(MenuAction::Right, down);
            break;
        default:
            break;
    }
}

void SdlInput::BeginFrame(float seconds) {
    if (!accelerometer_) {
        VirtualTilt::Controls controls = keys_;
        controls.stick = pad_.stick;
        tilt_.Update(controls, seconds);
        state_.SetGravity(tilt_.gravity());
        state_.SetAcceleration(tilt_.gravity());
    }
    state_.BeginFrame(seconds);
}

void SdlInput::Rumble() {
    for (SDL_GameController* pad : gamepads_) SDL_GameControllerRumble(pad, 0x9000, 0xC000, 40);
}

}  // namespace luvora::platform
