// Interstitial pacing: counts won levels and says when the next interstitial is due.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

/// Lives for the whole run (the first one survives scene changes; later copies remove
/// themselves). The counter is not saved: every run starts at 0.
class AdDisplayManager : public Component {
public:
    static inline thread_local Ref<AdDisplayManager> Instance;

    int ShowAdsAfterLevel = 1;  ///< won levels between two interstitials
    int levelCounter = 0;       ///< won levels since the last interstitial came due

    /// Counts one won level (either win kind; never a loss).
    void LevelComplete();
    /// True when enough wins have passed; then the counter restarts at 0. Otherwise false and
    /// nothing changes. Asked before each scene load while the device has network.
    bool CanShowAds();

    void Awake() override;
};

}  // namespace luvora
