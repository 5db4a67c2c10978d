// The advertising entry point. Until the ad service is wired in, an interstitial request is
// only written to the log, so the scene loader's pacing can be followed in tests and logs.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

/// One per scene: a second live one destroys its own object when created. Not kept across
/// scene changes.
class AdsManager : public Component {
public:
    static inline thread_local Ref<AdsManager> instance;

    /// Shows an interstitial when one is ready. For now: logs the request.
    void ShowInterstitialAds();
    /// For buttons.
    void ShowInterstitialAdsToUser() { ShowInterstitialAds(); }

    void Awake() override;
};

}  // namespace luvora
