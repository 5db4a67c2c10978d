// The level map's sets against a build list that holds fewer levels than the sets file names.
#include "game/menus/LevelSetMap.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/levels/LevelDescription.h"
#include "game/menus/LevelSelectionManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// The level map made to start two levels before the end of the build list: the map
// builds buttons for those two, warns once, and its tabs and shown page stay on pages it built.
TEST(LevelSetMap, ABuildListShorterThanTheSetsEndsTheMapAtItsLastLevel) {
    HeadlessGame game;
    SceneManager& scenes = game.engine().scenes();
    ASSERT_TRUE(scenes.LoadBuildList("content/build.json").IsOk());
    int lastLevel = 0;
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        if (IsLevelPath(scenes.GetScenePathByBuildIndex(i))) lastLevel = i;
    }
    ASSERT_GT(lastLevel, 2);
    Assets& assets = game.engine().assets();
    LevelSelectionManager* selection = nullptr;
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        GameObject* panel = scene.CreateObject("Panel");
        panel->SetActive(false);
        GameObject* pages = scene.CreateObject("Pages", panel);
        pages->AddComponent<RectTransform>();
        GameObject* tabs = scene.CreateObject("Tabs", panel);
        tabs->AddComponent<RectTransform>();
        selection = panel->AddComponent<LevelSelectionManager>();
        // Levels 1 and 2 of the sets are the last two of the build list, level 3 is past them.
        selection->LevelStartIndex = lastLevel - 1;
        auto* map = panel->AddComponent<LevelSetMap>();
        map->Sets = assets.Load<LevelSets>(kLevelSetsPath);
        map->Selection = selection;
        map->PageParent = pages;
        map->TabParent = tabs;
        map->PageTemplate = assets.Load<Prefab>("content/prefabs/ui/LevelSetPage.json");
        map->LevelButtonTemplate = assets.Load<Prefab>("content/prefabs/ui/LevelButton.json");
        map->TabTemplate = assets.Load<Prefab>("content/prefabs/ui/LevelSetTab.json");
    });
    game.RunFrames(1);
    ASSERT_NE(SaveManager::instance.Get(), nullptr);
    SaveManager::instance->currentLevel =
        lastLevel + 1;  // everything won: the map would open on the last set
    game.activeScene().Find("Panel")->SetActive(true);
    game.RunFrames(2);

    EXPECT_EQ(selection->LevelButton.size(), 2u);
    ASSERT_EQ(selection->LevelGridObject.size(), 1u);
    EXPECT_EQ(selection->LevelIndex, 0);
    EXPECT_TRUE(selection->LevelGridObject[0]->activeSelf());
    EXPECT_EQ(game.activeScene().Find("Panel/Tabs")->transform().childCount(), 1);
    EXPECT_TRUE(game.log().Contains("LevelSetMap: level 3 of set "));
    EXPECT_TRUE(game.log().Contains("is not in the build list; the map ends at level 2"));
    for (const Ref<Button>& button : selection->LevelButton) EXPECT_TRUE(button->interactable);
}

}  // namespace
}  // namespace luvora
