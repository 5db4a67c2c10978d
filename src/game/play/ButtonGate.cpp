// Button gates.
#include "game/play/ButtonGate.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/SoundEffectsManager.h"
#include "physics/Collider.h"

namespace luvora {

// Runs a gate through a timed cycle started by a ball touching the button. Lower() starts the
// sinking tween, its completion starts the Rise() coroutine, and the end of the rising tween shows
// the button again. With speed 1 and stayDownTime 3, the gate is down at 1 s, starts up at 4 s and
// is home at 5 s.
LUVORA_COMPONENT(ButtonGate) {
    type.Field("Gate", &ButtonGate::Gate)
        .Field("DoDownUnit", &ButtonGate::DoDownUnit)
        .Field("speed", &ButtonGate::speed)
        .Field("stayDownTime", &ButtonGate::stayDownTime)
        .Field("audioClip", &ButtonGate::audioClip);
}

void ButtonGate::Start() {
    meshRenderer = gameObject().GetComponent<MeshRenderer>();
    if (GameObject* gate = Gate.Get()) StartingPos = gate->transform().position();
    // Both ends are fixed once in world space, so changing DoDownUnit later has no effect.
    DownPos = StartingPos - glm::vec3(0.0f, DoDownUnit, 0.0f);
}

void ButtonGate::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Ball")) return;
    if (MeshRenderer* mesh = meshRenderer.Get()) mesh->SetEnabled(false);
    if (!IsDown && audioClip && SoundEffectsManager::instance) {
        SoundEffectsManager::instance->PlaySoundEffectClip(audioClip, &transform(), 0.8f, 0.5f);
    }
    Lower();
}

void ButtonGate::Lower() {
    GameObject* gate = Gate.Get();
    if (IsDown || !gate) return;
    // Set before the tween starts, so presses while the gate is still sinking are ignored too.
    IsDown = true;
    Tweens::MoveTo(gate->transform(), DownPos, speed)
        .SetEase(Ease::InOutCubic)
        .OnComplete([self = Ref<ButtonGate>(this)] {
            // The button may be destroyed while the tween runs, so it is looked up again through
            // the Ref.
            if (ButtonGate* button = self.Get()) button->StartCoroutine(button->Rise());
        });
}

Routine ButtonGate::Rise() {
    co_await WaitForSeconds(stayDownTime);
    IsDown = false;
    GameObject* gate = Gate.Get();
    if (!gate) co_return;
    Tweens::MoveTo(gate->transform(), StartingPos, speed)
        .SetEase(Ease::InOutCubic)
        .OnComplete([self = Ref<ButtonGate>(this)] {
            if (ButtonGate* button = self.Get()) {
                if (MeshRenderer* mesh = button->meshRenderer.Get()) mesh->SetEnabled(true);
            }
        });
}

}  // namespace luvora
