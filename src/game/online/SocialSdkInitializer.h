// Social start-up: starts the social service, reports an activation, pauses while it covers the game.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// One per scene that carries it (no duplicate test); each new one reports an app activation.
class SocialSdkInitializer : public Component {
public:
    /// The service finished starting.
    static void OnSocialSdkInit();
    /// The service shows (true) or hides the game: time scale 1 or 0.
    static void OnGameVisibilityChanged(bool isGameShown);

    void Awake() override;
};

}  // namespace luvora
