// The mouse as the first finger, counted once although SDL also reports it as a touch.
#include "platform/SdlInput.h"

#include <gtest/gtest.h>

namespace luvora::platform {
namespace {

// Builds a left-button or motion event in window points with y down. SDL_Event is a union, so only
// the member matching the type is filled. Passing SDL_TOUCH_MOUSEID as which marks a mouse event
// that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, not points. SDL_MOUSE_TOUCHID as the
// device marks a touch that SDL made from the mouse.
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID device, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class MouseAsFinger : public testing::Test {
protected:
    MouseAsFinger() { sdl.SetScreen({640, 360}, {1280, 720}); }  // a HiDPI window: 2 pixels a point
    void Frame() { sdl.BeginFrame(1.0f / 60.0f); }
    // Declared before sdl because members are built in order and sdl is constructed from this
    // object.
    InputState input;
    SdlInput sdl{input};
};

TEST_F(MouseAsFinger, PressHoldDragReleaseInPixelsWithYUp) {
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    sdl.Handle(Finger(SDL_FINGERDOWN, 100 / 640.0f, 60 / 360.0f, SDL_MOUSE_TOUCHID));  // SDL's echo
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    // Point (100, 60) doubles to pixel (200, 120), and flipping y in a 720-pixel-high window gives
    // 720 - 120 = 600.
    EXPECT_EQ(input.touches()[0].position, glm::vec2(200, 600));

    // No event arrives in this frame, yet the held button must keep its touch alive.
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);

    sdl.Handle(Mouse(SDL_MOUSEMOTION, 150, 60));
    sdl.Handle(Finger(SDL_FINGERMOTION, 150 / 640.0f, 60 / 360.0f, SDL_MOUSE_TOUCHID));
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    // The mouse moved 50 points, which is 100 pixels; counting the echo as well would show up as a
    // second touch.
    EXPECT_EQ(input.touches()[0].deltaPosition, glm::vec2(100, 0));

    sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 150, 60));
    sdl.Handle(Finger(SDL_FINGERUP, 150 / 640.0f, 60 / 360.0f, SDL_MOUSE_TOUCHID));
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // Ended is reported for one frame, then the touch disappears.
    Frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(MouseAsFinger, MotionWithoutAButtonIsNoTouch) {
    sdl.Handle(Mouse(SDL_MOUSEMOTION, 10, 10));
    Frame();
    EXPECT_TRUE(input.touches().empty());
}

// The reverse of the mouse echo: here the finger is real and the mouse events are the copies to be
// dropped.
TEST_F(MouseAsFinger, RealTouchIsOneFingerEvenWithItsSyntheticMouseEvents) {
    sdl.Handle(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 3));
    sdl.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 320, 90, SDL_TOUCH_MOUSEID));
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    // 0.5 * 1280 = 640 and 720 - 0.25 * 720 = 540. The synthetic mouse point (320, 90) maps to the
    // same pixel.
    EXPECT_EQ(input.touches()[0].position, glm::vec2(640, 540));
    sdl.Handle(Finger(SDL_FINGERUP, 0.5f, 0.25f, 3));
    sdl.Handle(Mouse(SDL_MOUSEBUTTONUP, 320, 90, SDL_TOUCH_MOUSEID));
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

TEST_F(MouseAsFinger, ArrowKeysTiltTheVirtualDeviceAndNavigateMenus) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    sdl.Handle(key);
    // One simulated second gives the tilt time to ramp up, since it does not jump to its full
    // angle.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_GT(input.gravity().x, 0.4f);
    EXPECT_TRUE(input.GetMenuAction(MenuAction::Right));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.Handle(focus);  // nothing stays held while the window is away
    Frame();
    // No key-up event was sent, so the release can only come from the focus loss.
    EXPECT_FALSE(input.GetKey(Key::Right));
}

}  // namespace
}  // namespace luvora::platform

namespace luvora::platform {
namespace {

SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// Only the type and button are set; no controller is opened for these events.
SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

TEST(RemappedKeys, TiltAndConfirmFollowTheBindingsAndTheOldKeysStop) {
    InputState input;
    // The number selects one of the action's key slots, and binding a slot replaces the key it
    // held. Problem() is empty when the binding was accepted.
    ASSERT_EQ(input.bindings.BindKey(BoundAction::TiltRight, 1, "L").Problem(), std::nullopt);
    ASSERT_EQ(input.bindings.BindKey(BoundAction::TiltRight, 0, "K").Problem(),
              std::nullopt);  // the Right arrow no more
    ASSERT_EQ(input.bindings.BindKey(BoundAction::Confirm, 1, "E").Problem(), std::nullopt);
    ASSERT_EQ(input.bindings.BindPadButton(BoundAction::Confirm, "x").Problem(), std::nullopt);
    SdlInput sdl{input};
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) sdl.BeginFrame(1.0f / 60.0f);
    };

    // Tilt follows the bindings while menu movement keeps the arrows, so one held key must give
    // zero gravity and still report a menu direction.
    sdl.Handle(Key(SDL_SCANCODE_RIGHT, true));
    frames(30);
    EXPECT_FLOAT_EQ(input.gravity().x, 0.0f) << "an unbound key must not tilt";
    EXPECT_TRUE(input.GetMenuAction(MenuAction::Right)) << "the arrows still move menus";
    sdl.Handle(Key(SDL_SCANCODE_RIGHT, false));

    sdl.Handle(Key(SDL_SCANCODE_L, true));
    sdl.Handle(Key(SDL_SCANCODE_K, true));
    sdl.Handle(Key(SDL_SCANCODE_L, false));  // the other key of the action still holds it
    frames(30);
    EXPECT_GT(input.gravity().x, 0.4f);
    // K is still held here, but it went down 30 frames ago: pressedKey reports a fresh press, not
    // a held key.
    EXPECT_EQ(input.pressedKey(), "");
    sdl.Handle(Key(SDL_SCANCODE_K, false));

    sdl.Handle(Key(SDL_SCANCODE_E, true));
    // A single frame, because GetMenuActionDown and pressedKey are checked in the frame of the
    // press.
    frames(1);
    EXPECT_TRUE(input.GetMenuActionDown(MenuAction::Submit));
    EXPECT_EQ(input.pressedKey(), "E");
    sdl.Handle(Key(SDL_SCANCODE_E, false));
    frames(1);

    sdl.Handle(PadButton(SDL_CONTROLLER_BUTTON_A, true));
    frames(1);
    EXPECT_FALSE(input.GetMenuAction(MenuAction::Submit)) << "A was moved to X";
    EXPECT_EQ(input.pressedPadButton(), "a");
    // A has not been released, so this new Submit press must come from X.
    sdl.Handle(PadButton(SDL_CONTROLLER_BUTTON_X, true));
    frames(1);
    EXPECT_TRUE(input.GetMenuActionDown(MenuAction::Submit));
}

// With a ramp of one second, 30 frames at 1/60 s cover half of it, so the roll should be half of
// kMaxTiltDegrees. The tolerance absorbs rounding from the summed steps.
TEST(RemappedKeys, TheVirtualTiltRampIsTheOneTheStateAsksFor) {
    InputState input;
    input.tiltRampSeconds = 1.0f;
    SdlInput sdl{input};
    // D tilts right through the default bindings, as this state has not been remapped.
    sdl.Handle(Key(SDL_SCANCODE_D, true));
    for (int i = 0; i < 30; ++i) sdl.BeginFrame(1.0f / 60.0f);
    EXPECT_NEAR(sdl.virtualTilt().rollDegrees(), VirtualTilt::kMaxTiltDegrees * 0.5f, 0.1f);
}

}  // namespace
}  // namespace luvora::platform
