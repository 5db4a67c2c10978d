// The static tween facade: forwards to the current engine's tween manager.
#include "engine/tween/Tweens.h"

#include "engine/Accessibility.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <utility>

namespace luvora {

namespace {
// Forwards each static call to the tween manager of the engine that is current at that moment; no
// state is kept here, so handles, targets and the default update mode all belong to that manager.
// Scale and punch calls pass their duration through ScaleSeconds first, while moves and value
// tweens keep the duration they were given. The FadeTo templates in the header also end up here,
// through To.
TweenManager& Manager() {
    return Engine::Current().tweens();
}

/// Scale and punch tweens are the UI's pops, bumps and bounces; with reduced motion they jump to
/// their end at once (callbacks still run), so panels change instantly and nothing bounces.
float ScaleSeconds(float duration) {
    // Evaluated once, when the tween is created: with reduced motion a requested 0.35 s is handed
    // on as 0, and switching the setting later does not change a duration already passed.
    return Accessibility::reducedMotion() ? 0.0f : duration;
}
}  // namespace

Tween Tweens::ScaleTo(Transform& transform, glm::vec3 end, float duration) {
    return Manager().ScaleTo(transform, end, ScaleSeconds(duration));
}

Tween Tweens::ScaleTo(Transform& transform, float end, float duration) {
    // One factor for all three axes: 0.5 becomes (0.5, 0.5, 0.5).
    return Manager().ScaleTo(transform, glm::vec3(end), ScaleSeconds(duration));
}

Tween Tweens::MoveTo(Transform& transform, glm::vec3 end, float duration) {
    return Manager().MoveTo(transform, end, duration);
}

Tween Tweens::MoveX(Transform& transform, float end, float duration) {
    // The axis argument is an index into the position: 0 for x here, 1 for y and 2 for z below.
    return Manager().MoveAxisTo(transform, 0, end, duration);
}

Tween Tweens::MoveY(Transform& transform, float end, float duration) {
    return Manager().MoveAxisTo(transform, 1, end, duration);
}

Tween Tweens::MoveZ(Transform& transform, float end, float duration) {
    return Manager().MoveAxisTo(transform, 2, end, duration);
}

Tween Tweens::PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato,
                         float elasticity) {
    return Manager().PunchScale(transform, punch, ScaleSeconds(duration), vibrato, elasticity);
}

Tween Tweens::To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration) {
    return Manager().To(target, std::move(getter), std::move(setter), end, duration);
}

TweenSequence Tweens::Sequence() {
    return Manager().Sequence();
}

int Tweens::Kill(const Object* target, bool complete) {
    return Manager().Kill(target, complete);
}

int Tweens::Kill(const Transform& transform, bool complete) {
    // Transform tweens are found by their GameObject, not by the Transform, so the object's
    // address is the key to pass.
    return Manager().Kill(&transform.gameObject(), complete);
}

int Tweens::KillAll(bool complete) {
    return Manager().KillAll(complete);
}

bool Tweens::IsTweening(const Object* target) {
    return Manager().IsTweening(target);
}

void Tweens::SetDefaultUpdateMode(UpdateMode mode) {
    Manager().SetDefaultUpdateMode(mode);
}

UpdateMode Tweens::DefaultUpdateMode() {
    return Manager().defaultUpdateMode();
}

}  // namespace luvora
