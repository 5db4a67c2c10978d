// A wall that breaks after enough hard ball hits.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"

#include <memory>
#include <vector>

namespace luvora {

/// Counts ball hits at HitWithForce m/s or faster; at NumberOfHitsToBreak counted hits the
/// wall's object is deactivated and FinalHIt plays where it stood.
class BreakingWall : public Component {
public:
    float NumberOfHitsToBreak = 3.0f;                      ///< counted hits that break it
    float HitWithForce = 10.0f;                            ///< ball speed, m/s, that a hit needs to count
    std::vector<std::shared_ptr<AudioClip>> SoundWhenHit;  ///< one plays at random per counted hit
    std::shared_ptr<AudioClip> FinalHIt;                   ///< plays when it breaks

    float currentHit = 0.0f;

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace luvora
