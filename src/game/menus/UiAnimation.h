// One-call UI animations for buttons in any scene: pop a panel in or out, bump a button.
#pragma once

#include "audio/AudioClip.h"
#include "engine/Component.h"

#include <memory>

namespace luvora {

/// All three animations run on real time, so they play while the game is paused.
class UiAnimation : public Component {
public:
    std::shared_ptr<AudioClip> audioClip;  ///< the click of _ButtonPopUp
    float pitch = 0.5f;                    ///< pitch of that click

    /// Flips `g`'s active state and grows it from nothing (meant for a hidden panel).
    void _PopOut(GameObject* g);
    /// Shrinks `g` to nothing, then flips its active state (meant for a shown panel).
    void _PopIm(GameObject* g);
    /// Plays the click through the sound effect pool and bumps `g`.
    void _ButtonPopUp(GameObject* g);
};

}  // namespace luvora
