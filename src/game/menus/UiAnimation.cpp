// Panel pops and button bumps on real time.
#include "game/menus/UiAnimation.h"

#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/core/SoundEffectsManager.h"

namespace luvora {

LUVORA_COMPONENT(UiAnimation) {
    type.Field("audioClip", &UiAnimation::audioClip)
        .Field("pitch", &UiAnimation::pitch)
        .Operation("_PopOut", &UiAnimation::_PopOut)
        .Operation("_PopIm", &UiAnimation::_PopIm)
        .Operation("_ButtonPopUp", &UiAnimation::_ButtonPopUp);
}

namespace {
constexpr float kPopSeconds = 0.2f;
constexpr float kBumpSeconds = 0.05f;
}  // namespace

void UiAnimation::_PopOut(GameObject* g) {
    if (!g) return;
    // A second tap replaces the running pop instead of fighting it.
    Tweens::Kill(g->transform());
    g->SetActive(!g->activeSelf());
    g->transform().SetLocalScale(glm::vec3(0.0f));
    Tweens::ScaleTo(g->transform(), 1.0f, kPopSeconds)
        .SetEase(Ease::OutBounce)
        .SetUpdate(UpdateMode::RealTime);
}

void UiAnimation::_PopIm(GameObject* g) {
    if (!g) return;
    // Killed without its end: a second tap during the shrink flips the object once, not twice.
    Tweens::Kill(g->transform());
    Ref<GameObject> target = g;
    Tweens::ScaleTo(g->transform(), 0.0f, kPopSeconds)
        .SetEase(Ease::InOutBounce)
        .SetUpdate(UpdateMode::RealTime)
        .OnComplete([target] {
            if (target) target->SetActive(!target->activeSelf());
        });
}

void UiAnimation::_ButtonPopUp(GameObject* g) {
    if (SoundEffectsManager* sounds = SoundEffectsManager::instance.Get()) {
        sounds->PlaySoundEffectClip(audioClip, &transform(), 1.0f, pitch);
    }
    if (!g) return;
    Tweens::Kill(g->transform());
    Tweens::Sequence()
        .Append(Tweens::ScaleTo(g->transform(), 1.15f, kBumpSeconds).SetEase(Ease::OutBounce))
        .Append(Tweens::ScaleTo(g->transform(), 1.0f, kBumpSeconds).SetEase(Ease::InBounce))
        .SetUpdate(UpdateMode::RealTime);
}

}  // namespace luvora
