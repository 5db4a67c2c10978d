// A ball's rolling hum and its hit feedback.
#include "game/play/SoundAndVibrations.h"

#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/SoundEffectsManager.h"
#include "game/play/Camerashake.h"
#include "game/profile/CoinManager.h"

#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <string>

namespace luvora {

// Turns a ball's physics into feedback along two paths. Each frame the body's speed sets the
// volume of the ball's own audio source; on a collision the other object's layer picks the ball or
// the maze handler, which tests this ball's speed before it gives any feedback. Outside the main
// menu a ball hit can go on to pay a bonus. Both paths rely on the components looked up in Awake
// and do nothing without the rigidbody.
LUVORA_COMPONENT(SoundAndVibrations) {
    using S = SoundAndVibrations;
    type.Field("IsMainMenu", &S::IsMainMenu)
        .Field("SoundAndVibrationPlay_Velocitythreshold_ForBallCollision",
               &S::SoundAndVibrationPlay_Velocitythreshold_ForBallCollision)
        .Field("SoundAndVibrationPlay_Velocitythreshold_ForMazeCollision",
               &S::SoundAndVibrationPlay_Velocitythreshold_ForMazeCollision)
        .Field("HitWithForce", &S::HitWithForce)
        .Field("BallCollisonSound", &S::BallCollisonSound)
        .Field("MazeCollisonSound", &S::MazeCollisonSound)
        .Field("PopUpTextCanvas", &S::PopUpTextCanvas)
        .Field("RollingSoundMinSpeed", &S::RollingSoundMinSpeed)
        .Field("RollingSoundFullSpeed", &S::RollingSoundFullSpeed);
}

float SoundAndVibrations::RollingVolume(float speed) const {
    const float range = RollingSoundFullSpeed - RollingSoundMinSpeed;
    // Equal or reversed speeds leave no range to divide by, so the volume becomes a switch: full
    // from RollingSoundFullSpeed up, silent below it.
    if (range <= 0.0f) return speed >= RollingSoundFullSpeed ? 1.0f : 0.0f;
    // With the default speeds, 15 m/s gives (15 - 5) / 20 = 0.5, while 3 m/s gives -0.1, which
    // clamps to 0.
    return std::clamp((speed - RollingSoundMinSpeed) / range, 0.0f, 1.0f);
}

void SoundAndVibrations::Awake() {
    rb = gameObject().GetComponent<Rigidbody>();
    audioSource = gameObject().GetComponent<AudioSource>();
}

void SoundAndVibrations::Update() {
    if (!rb || !audioSource) return;
    audioSource->volume = RollingVolume(glm::length(rb->velocity()));
}

void SoundAndVibrations::OnCollisionEnter(const Collision& collision) {
    if (!rb || !collision.gameObject) return;
    switch (collision.gameObject->layer) {
        case kBallLayer:
            HitBall(collision);
            break;
        case kMazeLayer:
            HitMaze();
            break;
        default:
            break;
    }
}

void SoundAndVibrations::HitBall(const Collision& collision) {
    // Both sides are squared speeds, which spares a square root: the default 20 lets a hit through
    // from about 4.5 m/s.
    if (glm::length2(rb->velocity()) < SoundAndVibrationPlay_Velocitythreshold_ForBallCollision) return;
    if (Camerashake* shake = Camerashake::Instance.Get()) {
        if (IsMainMenu) {
            shake->Shake(0.08f, 0.2f);
        } else {
            shake->Shake(0.1f, 0.5f);
        }
    }
    Device::HapticPulse(HapticKind::RigidImpact);
    if (SoundEffectsManager* sounds = SoundEffectsManager::instance.Get()) {
        sounds->PlayRandomSoundEffectClip(BallCollisonSound, &transform(), 1.0f);
    }
    if (IsMainMenu) return;
    // Unlike the threshold above, this is a plain speed, and of the other body; a partner without
    // a rigidbody counts as standing still.
    const float otherSpeed = collision.rigidbody ? glm::length(collision.rigidbody->velocity()) : 0.0f;
    if (otherSpeed < HitWithForce) return;
    PayBonus();
}

void SoundAndVibrations::HitMaze() {
    if (glm::length2(rb->velocity()) < SoundAndVibrationPlay_Velocitythreshold_ForMazeCollision) return;
    Device::HapticPulse(HapticKind::RigidImpact);
    if (SoundEffectsManager* sounds = SoundEffectsManager::instance.Get()) {
        sounds->PlayRandomSoundEffectClip(MazeCollisonSound, &transform(), 1.0f);
    }
}

void SoundAndVibrations::PayBonus() {
    // The upper bound is exclusive. A roll of 0 is not filtered out: it still shows a popup and
    // reaches the wallet.
    const int bonus = Random::Range(0, 20);
    if (PopUpTextCanvas) {
        // A root of the ball's scene, not a child of the ball: it outlives a ball that is removed.
        if (GameObject* popup = InstantiatePrefab(*PopUpTextCanvas, nullptr, gameObject().scene())) {
            popup->transform().SetPosition(transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
            if (Text* label = popup->GetComponentInChildren<Text>(true))
                label->SetText(std::to_string(bonus));
            Transform& t = popup->transform();
            // The completion callback runs about 0.7 s later (0.2 + 0.3 + 0.2), after this method
            // has returned, so it captures a Ref instead of the local pointer.
            Ref<GameObject> copy(popup);
            // Real time lets the popup finish and be destroyed even if the game is paused
            // meanwhile.
            Tweens::Sequence()
                .Append(Tweens::ScaleTo(t, 1.0f, 0.2f).SetEase(Ease::OutBounce))
                .AppendInterval(0.3f)
                .Append(Tweens::ScaleTo(t, 0.0f, 0.2f).SetEase(Ease::InOutBounce))
                .SetUpdate(UpdateMode::RealTime)
                .OnComplete([copy] { Destroy(copy.Get()); });
        }
    }
    // Paying sits outside the popup branch, so the coins arrive even when there is no label to
    // show them.
    if (CoinManager* wallet = CoinManager::instance.Get()) wallet->AddCoin(bonus);
}

}  // namespace luvora
