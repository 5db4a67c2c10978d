// A ring's chime: a ball entering the ring's trigger volume plays one of the ring's sounds.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"

#include <memory>
#include <vector>

namespace luvora {

/// On the trigger volume of a ring. A collider tagged "Ball" entering it plays a random clip of
/// `Sound` at the trigger's position; anything else plays nothing.
class PlaySoundOnEnteringNewCircle : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> Sound;  ///< the ring's sounds; empty plays nothing

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace luvora
