// A part that turns about its own axes, optionally flipping direction at a fixed interval.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace luvora {

/// Turns its object every frame by rotationDirection x rotationSpeed degrees per second, in
/// local space, on game time (or real time with ignoreTimeScale). With CanChangeDirection it
/// reverses every ChangeDirectionTime game seconds while flipping stays allowed.
class Rotator : public Component {
public:
    glm::vec3 rotationDirection{0.0f, 1.0f, 0.0f};  ///< degrees per second per local axis
    float rotationSpeed = 90.0f;                    ///< multiplier, 0..500
    bool ignoreTimeScale = false;                   ///< keep turning while the game is paused
    bool isRotating = true;
    bool CanChangeDirection = false;
    float ChangeDirectionTime = 0.0f;  ///< game seconds between flips

    std::int32_t Direction = 1;  ///< +1 or -1

    void SetDirection(glm::vec3 newDirection) { rotationDirection = newDirection; }
    void ToggleRotation(bool enable) { isRotating = enable; }

    void Start() override;
    void Update() override;

private:
    Routine FlipDirection();
};

}  // namespace luvora
