// The per-scene game manager.
#include "game/core/GameManager.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(GameManager) {
    type.Field("LevelCompleted", &GameManager::LevelCompleted)
        .Field("LoadingAdsPanel", &GameManager::LoadingAdsPanel)
        .Operation("ShowLoadingPanel", &GameManager::ShowLoadingPanel)
        .Operation("HideLoadingPanel", &GameManager::HideLoadingPanel);
}

void GameManager::Awake() {
    instance = this;  // the newest one wins; one per scene is expected
    Time::SetTimeScale(1);
    // Menus and panels keep animating while a level is paused.
    Engine::Current().tweens().SetDefaultUpdateMode(UpdateMode::RealTime);
    HideLoadingPanel();
}

void GameManager::ShowLoadingPanel() {
    if (LoadingAdsPanel) LoadingAdsPanel->SetActive(true);
}

void GameManager::HideLoadingPanel() {
    if (LoadingAdsPanel) LoadingAdsPanel->SetActive(false);
}

}  // namespace luvora
