// Per-scene game state: resets the time scale, owns the ad-loading panel and the level-won flag.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

/// Every scene may carry one. On creation it sets the time scale to 1, makes tweens created
/// from then on run on real time, and hides the ad-loading panel.
class GameManager : public Component {
public:
    /// The newest GameManager; the previous scene's one is gone with its scene.
    static inline thread_local Ref<GameManager> instance;

    bool LevelCompleted = false;         ///< set by the level outcome on a win; stops the countdown
    Ref<GameObject> LoadingAdsPanel;     ///< shown while a rewarded ad is being fetched

    void ShowLoadingPanel();
    void HideLoadingPanel();

    void Awake() override;
};

}  // namespace luvora
