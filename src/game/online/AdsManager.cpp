// The advertising entry point (interstitial requests are logged until the ad service arrives).
#include "game/online/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(AdsManager) {
    type.Operation("ShowInterstitialAdsToUser", &AdsManager::ShowInterstitialAdsToUser);
}

void AdsManager::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
}

void AdsManager::ShowInterstitialAds() {
    Log::Info("AdsManager: interstitial requested");
}

}  // namespace luvora
