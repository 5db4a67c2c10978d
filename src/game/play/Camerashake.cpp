// Camera shake.
#include "game/play/Camerashake.h"

#include "engine/Accessibility.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(Camerashake) {}

void Camerashake::Awake() {
    if (!ClaimFirstInstance(Instance, *this)) {
        duplicate_ = true;
        return;
    }
    _originalLocalPos = transform().localPosition();
}

void Camerashake::OnEnable() {
    if (!duplicate_) _originalLocalPos = transform().localPosition();
}

void Camerashake::OnDisable() {
    StopCoroutine(_shakeRoutine);
    _shakeRoutine = {};
    if (!duplicate_) transform().SetLocalPosition(_originalLocalPos);
}

void Camerashake::Shake(float intensity, float duration) {
    StopCoroutine(_shakeRoutine);  // the camera stays where that shake left it
    _shakeRoutine = {};
    const std::uint64_t shake = ++shakes_;
    // Reduced motion: no shake at all, and one already running stops at rest.
    if (Accessibility::reducedMotion()) duration = 0.0f;
    const RoutineHandle handle = StartCoroutine(ShakeRoutine(intensity, duration, shake));
    // A shake of no duration has already ended inside StartCoroutine.
    if (finished_ != shake) _shakeRoutine = handle;
}

Routine Camerashake::ShakeRoutine(float intensity, float duration, std::uint64_t shake) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const glm::vec2 p = Random::insideUnitCircle();
        const float damping = 1.0f - std::clamp(elapsed / duration, 0.0f, 1.0f);
        transform().SetLocalPosition(_originalLocalPos +
                                     glm::vec3(p.x * intensity * damping, p.y * intensity * damping, 0.0f));
        elapsed += Time::deltaTime();
        co_await NextFrame();
    }
    transform().SetLocalPosition(_originalLocalPos);
    finished_ = shake;
    if (shakes_ == shake) _shakeRoutine = {};
}

}  // namespace luvora
