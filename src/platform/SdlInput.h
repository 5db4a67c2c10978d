// SDL events into the engine's input state: fingers, mouse as first finger, keys, gamepads, tilt.
#pragma once

#include "engine/input/InputState.h"
#include "engine/input/VirtualTilt.h"

#include <SDL.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace luvora::platform {

/// Translates SDL events for one InputState. A click arrives from SDL both as mouse and as
/// finger events (and a touch also as mouse events); each is kept once, from its real source.
/// Without an accelerometer the arrows, WASD and a gamepad's left stick tilt a VirtualTilt.
class SdlInput {
public:
    explicit SdlInput(InputState& state) : state_(state) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Opens the accelerometer and gamepads present now (later ones arrive as events).
    void OpenDevices();
    /// The window's size in points and in pixels, to turn SDL coordinates into pixels (y up).
    void SetScreen(glm::vec2 points, glm::vec2 pixels);
    void Handle(const SDL_Event& event);
    /// Feeds the tilt and starts the state's frame of `seconds`.
    void BeginFrame(float seconds);
    /// Rumbles every open gamepad once, briefly.
    void Rumble();

    bool hasAccelerometer() const { return accelerometer_ != nullptr; }
    const VirtualTilt& virtualTilt() const { return tilt_; }
    int gamepadCount() const { return static_cast<int>(gamepads_.size()); }

private:
    glm::vec2 MouseToPixels(int x, int y) const;
    glm::vec2 FingerToPixels(float x, float y) const;
    void HandleKey(SDL_Scancode code, bool down);
    void HandleGamepadButton(std::uint8_t button, bool down);
    /// The tilt keys and menu actions from what is held now.
    void ApplyHeld();
    void SetAction(MenuAction action, bool down);
    void ReleaseEverything();

    InputState& state_;
    glm::vec2 points_{1280, 720};
    glm::vec2 pixels_{1280, 720};
    int mouseFinger_ = -1;
    std::unordered_map<SDL_FingerID, int> fingers_;
    std::vector<SDL_GameController*> gamepads_;
    SDL_Sensor* accelerometer_ = nullptr;
    glm::vec3 gravity_{0.0f, 0.0f, -1.0f};
    VirtualTilt tilt_;
    VirtualTilt::Controls keys_;
    VirtualTilt::Controls pad_;
    std::unordered_map<int, BoundAction> heldKeys_;  // scancode -> what it does
    std::unordered_map<std::uint8_t, BoundAction> heldPadButtons_;
    std::array<bool, static_cast<std::size_t>(MenuAction::Count)> fixedArrows_{};  // arrows, d-pad
    std::array<bool, static_cast<std::size_t>(MenuAction::Count)> actionsDown_{};
    bool fixedBack_ = false;
};

}  // namespace luvora::platform
