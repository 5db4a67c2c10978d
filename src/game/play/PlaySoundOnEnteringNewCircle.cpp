// A ring's chime.
#include "game/play/PlaySoundOnEnteringNewCircle.h"

#include "engine/TypeRegistry.h"
#include "game/core/SoundEffectsManager.h"
#include "physics/Collider.h"

namespace luvora {

// Filters trigger entries by tag and hands the ring's clip list to the shared sound manager,
// looked up at each entry; without a manager the ball passes silently.
LUVORA_COMPONENT(PlaySoundOnEnteringNewCircle) {
    type.Field("Sound", &PlaySoundOnEnteringNewCircle::Sound);
}

void PlaySoundOnEnteringNewCircle::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Ball")) return;
    if (SoundEffectsManager* sounds = SoundEffectsManager::instance.Get()) {
        sounds->PlayRandomSoundEffectClip(Sound, &transform(), 1.0f);
    }
}

}  // namespace luvora
