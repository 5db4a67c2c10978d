// Interstitial pacing.
#include "game/online/AdDisplayManager.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(AdDisplayManager) {
    type.Field("ShowAdsAfterLevel", &AdDisplayManager::ShowAdsAfterLevel)
        .Operation("LevelComplete", &AdDisplayManager::LevelComplete);
}

void AdDisplayManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AdDisplayManager::LevelComplete() { ++levelCounter; }

bool AdDisplayManager::CanShowAds() {
    if (levelCounter < ShowAdsAfterLevel) return false;
    levelCounter = 0;
    return true;
}

}  // namespace luvora
