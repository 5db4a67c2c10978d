// Rotating parts.
#include "game/core/Rotator.h"

#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

#include <algorithm>

namespace luvora {

// Turns the object a small step per frame, while a routine started in Start flips the sign in
// Direction that Update multiplies in. CanChangeDirection is read in Start and after each flip, so
// setting it later starts no flipping, and clearing it during a wait still lets that one flip
// happen.
LUVORA_COMPONENT(Rotator) {
    type.Field("rotationDirection", &Rotator::rotationDirection)
        .Field("rotationSpeed", &Rotator::rotationSpeed)
        .Field("ignoreTimeScale", &Rotator::ignoreTimeScale)
        .Field("isRotating", &Rotator::isRotating)
        .Field("CanChangeDirection", &Rotator::CanChangeDirection)
        .Field("ChangeDirectionTime", &Rotator::ChangeDirectionTime)
        .Operation("ToggleRotation", &Rotator::ToggleRotation);
}

void Rotator::Start() {
    if (CanChangeDirection) StartCoroutine(FlipDirection());
}

Routine Rotator::FlipDirection() {
    // A loop rather than a new routine per flip; a zero interval still waits a frame per flip.
    do {
        co_await WaitForSeconds(ChangeDirectionTime);
        Direction = -Direction;
    } while (CanChangeDirection);
}

void Rotator::Update() {
    if (!isRotating) return;
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A negative speed is clamped to a standstill; reversing is left to Direction. At speed 90
    // about y, a frame of 0.02 seconds turns 1.8 degrees.
    const glm::vec3 step =
        rotationDirection * std::clamp(rotationSpeed, 0.0f, 500.0f) * dt * static_cast<float>(Direction);
    Transform& t = transform();
    // The step is multiplied on the right so that it turns about the object's own axes, not its
    // parent's.
    t.SetLocalRotation(t.localRotation() * QuaternionFromEuler(step));
}

}  // namespace luvora
