// Breakable walls.
#include "game/play/BreakingWall.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/core/SoundEffectsManager.h"
#include "physics/Rigidbody.h"

#include <glm/geometric.hpp>

namespace luvora {

// Counts sufficiently fast ball collisions and deactivates the wall's object when the count
// reaches its limit, playing sounds through the shared effects manager when there is one.
LUVORA_COMPONENT(BreakingWall) {
    type.Field("NumberOfHitsToBreak", &BreakingWall::NumberOfHitsToBreak)
        .Field("HitWithForce", &BreakingWall::HitWithForce)
        .Field("SoundWhenHit", &BreakingWall::SoundWhenHit)
        .Field("FinalHIt", &BreakingWall::FinalHIt);
}

void BreakingWall::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    // A ball without a rigidbody has speed 0, so it counts only if HitWithForce is 0 or less.
    const float speed = collision.rigidbody ? glm::length(collision.rigidbody->velocity()) : 0.0f;
    if (speed < HitWithForce) {
        Log::Info("Not enough force to break : {}", speed);
        return;
    }
    Log::Info("Hit the wall");
    if (SoundEffectsManager::instance)
        SoundEffectsManager::instance->PlayRandomSoundEffectClip(SoundWhenHit, &transform(), 1.0f);
    currentHit += 1.0f;
    // With a limit of 3, hits one and two only play a hit sound; the third plays that, deactivates
    // the wall and adds the final clip.
    if (currentHit >= NumberOfHitsToBreak) {
        gameObject().SetActive(false);
        if (FinalHIt && SoundEffectsManager::instance) {
            SoundEffectsManager::instance->PlaySoundEffectClip(FinalHIt, &transform(), 1.0f, 1.0f);
        }
    }
}

}  // namespace luvora
