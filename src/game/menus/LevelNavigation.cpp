// Next level or back to the menu.
#include "game/menus/LevelNavigation.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/levels/LevelDescription.h"
#include "game/menus/LevelSetEndScreen.h"
#include "game/menus/Luvora_SceneManager.h"

namespace luvora {

LUVORA_COMPONENT(LevelNavigation) {
    type.Field("menuBuildIndex", &LevelNavigation::menuBuildIndex)
        .Field("setEndScreen", &LevelNavigation::setEndScreen)
        .Operation("LoadNextLevel", &LevelNavigation::LoadNextLevel)
        .Operation("LoadNextSet", &LevelNavigation::LoadNextSet);
}

bool LevelNavigation::IsLevel(int buildIndex) const {
    const SceneManager& scenes = Engine::Current().scenes();
    // The range is checked before the path is looked up, because LoadNextSet asks about the index
    // after the current scene: in a list of 30 scenes, index 30 is simply no level.
    if (buildIndex < 0 || buildIndex >= scenes.sceneCountInBuildSettings()) return false;
    return IsLevelPath(scenes.GetScenePathByBuildIndex(buildIndex));
}

void LevelNavigation::LoadNextLevel() {
    const int current = Engine::Current().scenes().GetActiveScene().buildIndex;
    LevelSetEndScreen* end = setEndScreen.Get();
    if (end && !setEndShown_ && end->EndsSet(current)) {
        // Set so that the next call falls through to LoadNextSet; otherwise a Next bound to this
        // operation would reopen the end screen each time.
        setEndShown_ = true;
        end->Show(current);
        return;
    }
    LoadNextSet();
}

void LevelNavigation::LoadNextSet() {
    Luvora_SceneManager* loader = Luvora_SceneManager::instance.Get();
    if (!loader) {
        Log::Warning("LevelNavigation: no scene loader in this scene");
        return;
    }
    const int next = Engine::Current().scenes().GetActiveScene().buildIndex + 1;
    // From build index 11 this loads 12 if that is a level; a scene of another kind, or the end of
    // the list, leads to the menu.
    loader->LoadSceneByBuildIndex(IsLevel(next) ? next : menuBuildIndex);
}

}  // namespace luvora
