// Interstitial pacing.
#include "game/online/AdDisplayManager.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"

namespace luvora {

// Wins raise a counter that survives scene changes, and asking whether an advertisement is due
// resets it once the threshold is reached.
LUVORA_COMPONENT(AdDisplayManager) {
    type.Field("ShowAdsAfterLevel", &AdDisplayManager::ShowAdsAfterLevel)
        .Operation("LevelComplete", &AdDisplayManager::LevelComplete);
}

void AdDisplayManager::Awake() {
    if (!ClaimFirstInstance(Instance, *this)) return;
    DontDestroyOnLoad(&gameObject());
}

void AdDisplayManager::LevelComplete() { ++levelCounter; }

bool AdDisplayManager::CanShowAds() {
    // With a threshold of 3, the third win makes the next question true; asking again right away
    // gives false.
    if (levelCounter < ShowAdsAfterLevel) return false;
    levelCounter = 0;
    return true;
}

}  // namespace luvora
