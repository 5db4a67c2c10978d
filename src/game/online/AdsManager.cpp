// The advertising entry point (interstitial requests are logged until the ad service arrives).
#include "game/online/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"

namespace luvora {

LUVORA_COMPONENT(AdsManager) {
    type.Operation("ShowInterstitialAdsToUser", &AdsManager::ShowInterstitialAdsToUser);
}

void AdsManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
}

void AdsManager::ShowInterstitialAds() {
    Log::Info("AdsManager: interstitial requested");
}

}  // namespace luvora
