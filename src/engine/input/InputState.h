// Everything the game can read about input in one frame, fed by the platform or a test.
#pragma once

#include "engine/Assert.h"
#include "engine/input/Key.h"
#include "engine/input/KeyBindings.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace luvora {

/// The input of one frame. The platform (or a test, or a replay script) writes events into it
/// between frames and calls BeginFrame once at the start of each frame.
class InputState {
public:
    // --- fed between frames ---
    TouchTracker& fingers() { return fingers_; }
    void SetKey(Key key, bool down);
    void SetMenuAction(MenuAction action, bool down);
    /// Text typed since the last frame (UTF-8), for text input fields.
    void AddText(const std::string& utf8) { pendingText_ += utf8; }
    /// The tilt readings: gravity and acceleration in device axes, units of g.
    void SetGravity(glm::vec3 gravity) { gravity_ = gravity; }
    void SetAcceleration(glm::vec3 acceleration) { acceleration_ = acceleration; }
    /// Where the mouse is (pixels, y up), for hover; a touch screen without a mouse has none.
    void SetMousePosition(glm::vec2 position) {
        mousePosition_ = position;
        mousePresent_ = true;
    }
    /// Mouse wheel notches turned since the last frame (positive: away from the user).
    void AddWheel(float notches) { pendingWheel_ += notches; }
    /// A key (or gamepad button) went down, by the platform's name for it: binding panels
    /// read the first one of each frame.
    void NotePressedKey(const std::string& name) {
        if (pendingPressedKey_.empty()) pendingPressedKey_ = name;
    }
    void NotePressedPadButton(const std::string& name) {
        if (pendingPressedPad_.empty()) pendingPressedPad_ = name;
    }
    /// Whether a real gyroscope feeds the readings (false: the virtual device does).
    void SetGyroscopeIsReal(bool real) { gyroscopeIsReal_ = real; }
    /// The window lost the player's attention (focus lost or minimised) since the last frame.
    void NoteFocusLost() { pendingFocusLost_ = true; }

    /// Starts a frame of `seconds`: touch phases, key edges and this frame's text.
    void BeginFrame(float seconds);
    /// Keeps a finger (one that began on the UI) away from gameplay until it ends.
    void ClaimForUi(int fingerId);
    bool IsClaimedByUi(int fingerId) const;

    // --- read during the frame ---
    /// Touches that gameplay sees: every finger except those that began on the UI.
    const std::vector<Touch>& touches() const { return gameTouches_; }
    /// Every finger, UI ones included (the UI's pointer handling reads these).
    const std::vector<Touch>& allTouches() const { return fingers_.touches(); }
    bool GetKey(Key key) const { return keys_[Index(key)]; }
    bool GetKeyDown(Key key) const { return keys_[Index(key)] && !previousKeys_[Index(key)]; }
    bool GetKeyUp(Key key) const { return !keys_[Index(key)] && previousKeys_[Index(key)]; }
    bool GetMenuAction(MenuAction action) const { return actions_[Index(action)]; }
    bool GetMenuActionDown(MenuAction action) const {
        return actions_[Index(action)] && !previousActions_[Index(action)];
    }
    const std::string& text() const { return text_; }
    glm::vec3 gravity() const { return gravity_; }
    glm::vec3 acceleration() const { return acceleration_; }
    bool gyroscopeIsReal() const { return gyroscopeIsReal_; }
    glm::vec2 mousePosition() const { return mousePosition_; }
    bool mousePresent() const { return mousePresent_; }
    /// Wheel notches of this frame.
    float wheel() const { return wheel_; }
    /// True on the frame after the window lost focus or was minimised.
    bool focusLost() const { return focusLost_; }
    /// The key, and the gamepad button, that went down first since the last frame ("" none).
    const std::string& pressedKey() const { return pressedKey_; }
    const std::string& pressedPadButton() const { return pressedPad_; }
    /// The player's keys and gamepad buttons; the platform translates its events with them.
    KeyBindings bindings;
    /// s a held key takes to tilt the virtual device fully (the tilt set-up's ramp).
    float tiltRampSeconds = 0.25f;
    /// Switched on by the game before reading the gyroscope; off until then.
    bool gyroEnabled = false;

private:
    template <typename E>
    static std::size_t Index(E e) {
        LUVORA_ASSERT(static_cast<std::size_t>(e) < static_cast<std::size_t>(E::Count),
                      "a key or menu action outside its table");
        return static_cast<std::size_t>(e);
    }

    TouchTracker fingers_;
    std::vector<int> uiFingers_;
    std::vector<Touch> gameTouches_;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kActions = static_cast<std::size_t>(MenuAction::Count);
    std::array<bool, kKeys> keys_{}, previousKeys_{}, pendingKeys_{};
    std::array<bool, kActions> actions_{}, previousActions_{}, pendingActions_{};
    std::array<bool, kKeys> pressedSinceFrame_{};
    std::array<bool, kActions> actionPressedSinceFrame_{};
    std::string pendingText_, text_;
    std::string pendingPressedKey_, pressedKey_, pendingPressedPad_, pressedPad_;
    glm::vec3 gravity_{0.0f, 0.0f, -1.0f};
    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
    bool gyroscopeIsReal_ = false;
    float pendingWheel_ = 0.0f, wheel_ = 0.0f;
    bool pendingFocusLost_ = false, focusLost_ = false;
    glm::vec2 mousePosition_{0.0f};
    bool mousePresent_ = false;
};

}  // namespace luvora
