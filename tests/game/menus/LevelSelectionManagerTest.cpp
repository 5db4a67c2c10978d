// The level map: open buttons, their numbers and exclusive marks from the profile, a level
// click loading through the scene loader, and the pages with their wrap-around.
#include "game/menus/LevelSelectionManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/Luvora_SceneManager.h"
#include "game/menus/MenuTestSupport.h"
#include "game/profile/ProfileSceneSupport.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Builds a small level map in code and checks how it follows the profile, loads levels and turns
// pages. The profile scene loads first, then a scene with a loader, pages, buttons and arrows. A
// test that needs another profile sets it before the first RunFrames, because the map opens,
// numbers and marks its buttons in that frame. Button k stands for build index k + 2, so numbers
// in the profile and the loader are two above the button's.
constexpr int kButtons = 10;  // pages of four: 0-3, 4-7, 8-9
constexpr int kPerPage = 4;

/// A profile store, then a level map built in code whose page 0 is shown.
struct LevelMap {
    // EXPECT_EQ is used because GoogleTest's ASSERT macros return from the function and cannot
    // stand in a constructor. The profile scene must come before the map's; its SaveManager
    // pointer stays in use after the second load, so tests can still change the profile.
    explicit LevelMap(int pages = 3) {
        EXPECT_EQ(game.engine().scenes().SetBuildList(test::MenuBuildList()).Problem(), std::nullopt);
        profile = test::LoadProfileScene(game);
        game.LoadScene([&](Scene& scene) {
            scene.CreateObject("Loader")->AddComponent<Luvora_SceneManager>()->fadeDuration = 0;
            manager = scene.CreateObject("LevelSelection")->AddComponent<LevelSelectionManager>();
            manager->ExclusiveWinSprite = exclusive;
            for (int p = 0; p < pages; ++p) {
                GameObject* page = scene.CreateObject("Page" + std::to_string(p));
                page->SetActive(p == 0);
                manager->LevelGridObject.emplace_back(page);
            }
            for (int k = 0; k < kButtons; ++k) {
                // Button 9 goes to page 9 / 4 = 2. The minimum puts every button on page 0 when
                // that is the only page, and the check for zero pages avoids index -1 and leaves
                // the buttons without a parent.
                GameObject* parent =
                    pages > 0 ? manager->LevelGridObject[std::min(k / kPerPage, pages - 1)].Get() : nullptr;
                GameObject* object = scene.CreateObject("Level" + std::to_string(k), parent);
                auto* button = object->AddComponent<Button>();
                auto* picture = object->AddComponent<Image>();
                // The locked picture and the label "?" are the starting state, so a test can tell
                // a button the map left alone from one it numbered or marked.
                picture->sprite = locked;
                button->targetGraphic = picture;
                scene.CreateObject("Label", object)->AddComponent<Text>()->text = "?";
                manager->LevelButton.emplace_back(button);
            }
            manager->LeftButton = scene.CreateObject("Left")->AddComponent<Button>();
            manager->RightButton = scene.CreateObject("Right")->AddComponent<Button>();
        });
    }
    Button& button(int k) { return *manager->LevelButton[static_cast<std::size_t>(k)]; }
    // The true includes inactive objects in the search, which the labels on pages 1 and 2 are
    // while page 0 is shown.
    std::string label(int k) { return button(k).gameObject().GetComponentInChildren<Text>(true)->text; }
    bool shown(int p) { return manager->LevelGridObject[static_cast<std::size_t>(p)]->activeSelf(); }

    HeadlessGame game;
    std::shared_ptr<Sprite> exclusive = std::make_shared<Sprite>(Sprite{"exclusive.png"});
    std::shared_ptr<Sprite> locked = std::make_shared<Sprite>(Sprite{"locked.png"});
    SaveManager* profile = nullptr;
    LevelSelectionManager* manager = nullptr;
};

// Two ways of counting meet here: currentLevel and exclusiveWins are build indices, open and
// marked refer to buttons counted from 0. With currentLevel 5 the buttons 0 to 3 are open, build
// indices 2 to 5, and an exclusive win of 3 marks button 1.
struct UnlockCase {
    const char* name;
    int currentLevel;
    std::vector<int> exclusiveWins;
    int open;                 // buttons 0..open-1 are open
    std::vector<int> marked;  // buttons showing the exclusive picture
};

class Unlocks : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlocks, OpenNumberAndMarkTheUnlockedLevels) {
    const UnlockCase& c = GetParam();
    LevelMap map;
    map.profile->currentLevel = c.currentLevel;
    for (int win : c.exclusiveWins) map.profile->ExclusiveWinLevels.Add(win);
    map.game.RunFrames(1);

    for (int k = 0; k < kButtons; ++k) {
        const bool open = k < c.open;
        EXPECT_EQ(map.button(k).interactable, open) << "button " << k;
        EXPECT_EQ(map.label(k), open ? std::to_string(k + 1) : "?") << "button " << k;
        const bool marked = std::find(c.marked.begin(), c.marked.end(), k) != c.marked.end();
        EXPECT_EQ(map.button(k).image()->sprite, marked ? map.exclusive : map.locked) << "button " << k;
    }
    EXPECT_TRUE(map.shown(0));  // the first frame leaves the pages as the scene has them
    EXPECT_FALSE(map.shown(1));
}

// An exclusive win marks nothing while its button is locked: 2 is button 0 in BelowTheFirstLevel,
// and 7 is button 5 in ExclusiveAboveCurrentMarksNothing. In BeyondTheLastButton, 2 and 11 mark
// buttons 0 and 9, while 30 would be button 28 and is passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unlocks,
    ::testing::Values(UnlockCase{"NewProfile", 2, {}, 1, {}}, UnlockCase{"BelowTheFirstLevel", 1, {2}, 0, {}},
                      UnlockCase{"FourLevelsOneExclusive", 5, {3}, 4, {1}},
                      UnlockCase{"ExclusiveAboveCurrentMarksNothing", 5, {7}, 4, {}},
                      // Past the last button: every button opens, those on hidden pages too.
                      UnlockCase{"BeyondTheLastButton", 40, {2, 11, 30}, kButtons, {0, 9}}),
    [](const auto& param) { return std::string(param.param.name); });

// With currentLevel 3 the buttons 0 and 1 are open. The click on button 1 must reach build index
// 3, which the test build list names Level2.
TEST(LevelSelection, ALevelClickLoadsItsBuildIndexThroughTheLoader) {
    LevelMap map;
    map.profile->currentLevel = 3;
    map.game.RunFrames(1);
    EXPECT_FALSE(map.button(2).OnPointerClick());  // locked
    ASSERT_TRUE(map.button(1).OnPointerClick());
    ASSERT_TRUE(map.game.RunUntil([&] { return map.game.activeScene().buildIndex == 3; }, 30));
    EXPECT_EQ(map.game.activeScene().name, "Level2");
}

// The untouched profile opens button 0. No frame runs between the clicks, so the second arrives
// while the first one's load is still under way.
TEST(LevelSelection, ASecondClickDuringTheLoadIsIgnoredByTheLoader) {
    LevelMap map;
    map.game.RunFrames(1);
    map.button(0).OnPointerClick();
    map.button(0).OnPointerClick();
    EXPECT_TRUE(map.game.log().Contains(
        "SimpleSceneManager: Already loading a scene \xE2\x80\x94 ignoring request."));
}

TEST(LevelSelection, PagesWrapAroundBothWays) {
    LevelMap map;
    map.game.RunFrames(1);
    // One digit for each page, so a comparison also proves that the other two pages are hidden.
    auto shownPages = [&] {
        std::string pages;
        for (int p = 0; p < 3; ++p) pages += map.shown(p) ? '1' : '0';
        return pages;
    };
    map.manager->LeftButton->OnPointerClick();
    EXPECT_EQ(map.manager->LevelIndex, 2);
    EXPECT_EQ(shownPages(), "001");
    map.manager->RightButton->OnPointerClick();
    EXPECT_EQ(shownPages(), "100");
    map.manager->RightButton->OnPointerClick();
    map.manager->RightButton->OnPointerClick();
    EXPECT_EQ(shownPages(), "001");
    map.manager->RightButton->OnPointerClick();
    EXPECT_EQ(map.manager->LevelIndex, 0);
    EXPECT_EQ(shownPages(), "100");
}

// The bump runs on real time: it plays out while the game is paused and rests at 1.
TEST(LevelSelection, TheOnlyPageBumpsAgainOnEitherArrow) {
    // With one page both arrows wrap from 0 to 0, so only the page's scale shows that a click was
    // taken.
    LevelMap map(1);
    map.game.RunFrames(1);
    Time::SetTimeScale(0);
    Transform& page = map.manager->LevelGridObject[0]->transform();
    for (Button* arrow : {map.manager->LeftButton.Get(), map.manager->RightButton.Get()}) {
        arrow->OnPointerClick();
        EXPECT_EQ(map.manager->LevelIndex, 0);
        EXPECT_TRUE(map.shown(0));
        // The first check falls 0.06 s into the bump, the second at 0.16 s, when it is over. The
        // next arrow thus starts from rest and has to begin a new bump.
        map.game.RunFrames(3, 0.02);
        EXPECT_GT(page.localScale().x, 1.0f);
        map.game.RunFrames(5, 0.02);
        EXPECT_FLOAT_EQ(page.localScale().x, 1.0f);
    }
}

// With an empty page list the arrows have nothing to wrap over and keep LevelIndex at 0; the level
// buttons still open from the profile.
TEST(LevelSelection, WithoutPagesTheArrowsShowNothing) {
    LevelMap map(0);
    map.game.RunFrames(1);
    map.manager->LeftButton->OnPointerClick();
    map.manager->RightButton->OnPointerClick();
    map.manager->RightButton->OnPointerClick();
    EXPECT_EQ(map.manager->LevelIndex, 0);
    EXPECT_TRUE(map.button(0).interactable);
}

}  // namespace
}  // namespace luvora
