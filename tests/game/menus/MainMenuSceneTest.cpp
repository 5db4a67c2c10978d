// The shipped main menu as a player meets it: counters, the level map on a new and on a played
// profile, the endless panel, the settings and the way into levels and endless mode.
#include "engine/Application.h"
#include "engine/FileSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/PlayOptions.h"
#include "game/menus/BackAction.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Plays through the shipped menu scene by finding objects by path and raising their events. A test
// opens the menu; to try another profile it changes and saves SaveManager and opens the menu
// again, because the level map is built from the profile. Frames run after most clicks so that
// panels and scene loads can take effect before the checks. Build index 0 is the menu, 1 is
// endless mode, and level n has index n + 1.
class MainMenuScene : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }
    // Loads the menu afresh and gives it three frames to start. It is kept out of SetUp because
    // some tests open the menu more than once. A failed ASSERT_EQ leaves only this helper, not the
    // calling test.
    void Open() {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);
        game.RunFrames(3, 0.1);
    }
    // A missing path is reported and comes back as null. Click and Shown check for that; callers
    // that use the result directly need the path to exist.
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    void Click(const std::string& path) {
        // Raises the event itself instead of going through OnPointerClick, so tests can also press
        // buttons on panels they have not opened.
        if (GameObject* object = Find(path)) object->GetComponent<Button>()->onClick.Raise();
    }
    /// Level k + 1's button on its set's page.
    static std::string LevelPath(int k) {
        // k counts from 0 across both sets: 9 gives Meadow/Level10 and 10 gives Harbour/Level11.
        return std::string("UI/PlayPanel/Pages/") + (k < 10 ? "Meadow" : "Harbour") + "/Level" +
               std::to_string(k + 1);
    }
    Button* LevelButton(int k) { return Find(LevelPath(k))->GetComponent<Button>(); }
    bool Shown(const std::string& path) {
        GameObject* object = Find(path);
        // activeInHierarchy needs every parent active too, so a lock on a hidden page does not
        // count as shown. Tests read activeSelf where only the object's own state matters.
        return object && object->activeInHierarchy();
    }
    HeadlessGame game;
};

TEST_F(MainMenuScene, ANewPlayerSeesOneOpenLevelAndTheEndlessDefaults) {
    Open();
    EXPECT_FALSE(Find("UI/PlayPanel")->activeSelf());
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(Find("UI/PlayPanel")->activeSelf());
    EXPECT_TRUE(LevelButton(0)->interactable);
    EXPECT_EQ(Find(LevelPath(0) + "/Label")->GetComponent<Text>()->text, "1");
    EXPECT_FALSE(Shown(LevelPath(0) + "/Lock"));
    // Covers the rest of Meadow and the first two levels of Harbour. Harbour's page is hidden
    // here, so the locks are read with activeSelf; Shown would be false for them.
    for (int k = 1; k < 12; ++k) {
        EXPECT_FALSE(LevelButton(k)->interactable) << k;
        EXPECT_TRUE(Find(LevelPath(k) + "/Lock")->activeSelf()) << k;
        EXPECT_FALSE(Find(LevelPath(k) + "/Star")->activeSelf()) << k;
    }
    // The first set's page is shown; the second set is locked, and says what opens it.
    EXPECT_TRUE(Shown("UI/PlayPanel/Pages/Meadow"));
    EXPECT_FALSE(Shown("UI/PlayPanel/Pages/Harbour"));
    EXPECT_FALSE(Shown("UI/PlayPanel/Tabs/Meadow/Lock"));
    EXPECT_TRUE(Shown("UI/PlayPanel/Tabs/Harbour/Lock"));
    EXPECT_EQ(Find("UI/PlayPanel/SetStatus")->GetComponent<Text>()->text, "0 of 10 won, 0 stars");
    // A locked set's tab still turns to its page, where the status line gives the condition for
    // opening it instead of a count.
    Click("UI/PlayPanel/Tabs/Harbour");
    game.RunFrames(2, 0.1);
    EXPECT_TRUE(Shown("UI/PlayPanel/Pages/Harbour"));
    EXPECT_FALSE(Shown("UI/PlayPanel/Pages/Meadow"));
    EXPECT_EQ(Find("UI/PlayPanel/SetStatus")->GetComponent<Text>()->text,
              "Win every level of Meadow to open Harbour");
    EXPECT_EQ(Find("UI/PlayPanel/Endless/Balls")->GetComponent<Text>()->text, "1");
    EXPECT_EQ(Find("UI/PlayPanel/Endless/Time")->GetComponent<Text>()->text, "5");
}

TEST_F(MainMenuScene, APlayedProfileOpensItsLevelsAndMarksFastWins) {
    Open();
    SaveManager* profile = SaveManager::instance.Get();
    ASSERT_NE(profile, nullptr);
    profile->currentLevel = 9;  // levels 1..8 open
    // The 3 is a build index, so this exclusive win belongs to level 2, which is k = 1 in the
    // checks below.
    profile->ExclusiveWinLevels.Add(3);
    // Written before the menu is loaded again, so that the new map is built from the changed
    // profile.
    profile->Save();
    PlayerRecords::Current().OfferLevel(3, 12.34f, RunMode::Normal);  // level 2
    PlayerRecords::Current().OfferLevel(4, 5.0f, RunMode::Assist);    // level 3, assisted only
    PlayerRecords::Current().OfferLevel(12, 9.0f, RunMode::Normal);   // level 11, still locked
    Open();  // the map reads the profile when its scene loads and it is first shown
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    // Build indices up to 9 are open; k + 2 <= 9 makes k = 7 the last open button.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(LevelButton(k)->interactable, k <= 7) << k;
    EXPECT_EQ(Find(LevelPath(7) + "/Label")->GetComponent<Text>()->text, "8");
    auto* marked = Find(LevelPath(1))->GetComponent<Image>();
    ASSERT_NE(marked->sprite, nullptr);
    EXPECT_NE(marked->sprite->path.find("LevelTileStar.png"), std::string::npos);
    EXPECT_NE(Find(LevelPath(1) + "/Star")->GetComponent<Image>()->sprite->path.find("StarGold.png"),
              std::string::npos);
    // Level 1 is won but not exclusively, so its tile has no sprite and its star is the empty one.
    EXPECT_EQ(Find(LevelPath(0))->GetComponent<Image>()->sprite, nullptr);
    EXPECT_NE(Find(LevelPath(0) + "/Star")->GetComponent<Image>()->sprite->path.find("StarEmpty.png"),
              std::string::npos);
    // Eight levels are open and the newest, level 8, is not won yet, which leaves 7. The star
    // comes from the one exclusive win.
    EXPECT_EQ(Find("UI/PlayPanel/SetStatus")->GetComponent<Text>()->text, "7 of 10 won, 1 star");
    // The best times of the open levels, assisted runs aside.
    const auto best = [&](int k) { return Find(LevelPath(k) + "/Best")->GetComponent<Text>()->text; };
    // The expected text comes from FormatRecordTime, so the test does not fix the time format. Of
    // the blanks, k = 0 has no record, k = 2 has only an assisted one, and k = 10 has a normal one
    // on a locked level.
    EXPECT_EQ(best(1), FormatRecordTime(12.34f));
    EXPECT_EQ(best(0), "");
    EXPECT_EQ(best(2), "");
    EXPECT_EQ(best(10), "");
}

TEST_F(MainMenuScene, AFinishedSetOpensTheNextAndTheMapStartsOnIt) {
    Open();
    SaveManager::instance->currentLevel = 12;  // all of Meadow won: level 11 open
    SaveManager::instance->Save();
    Open();
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(Shown("UI/PlayPanel/Pages/Harbour"));
    EXPECT_FALSE(Shown("UI/PlayPanel/Pages/Meadow"));
    EXPECT_FALSE(Shown("UI/PlayPanel/Tabs/Harbour/Lock"));
    // Build index 12 is k = 10, so Harbour's first level is the last open button. It is open but
    // not won, hence the count of 0 below.
    EXPECT_TRUE(LevelButton(10)->interactable);
    EXPECT_FALSE(LevelButton(11)->interactable);
    EXPECT_EQ(Find("UI/PlayPanel/SetStatus")->GetComponent<Text>()->text, "0 of 10 won, 0 stars");
    LevelButton(10)->onClick.Raise();
    // The result of RunUntil is not needed: if the menu were still active, the next line would
    // report index 0.
    game.RunUntil([&] { return game.activeScene().buildIndex != 0; }, 100, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 12);
}

// Each shape button of the endless panel marks itself as chosen when clicked, and only itself.
TEST_F(MainMenuScene, TheChosenEndlessShapeIsMarked) {
    Open();
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    const std::vector<std::string> shapes{"Rings", "Spokes", "Spinner", "Pockets", "Twister", "Zigzag"};
    // Gives one character per shape in the order of the list, x where the image has the highlight
    // colour. The comparison is exact, so a new highlight colour in the menu has to be entered
    // here as well.
    const auto marked = [&] {
        std::string row;
        for (const std::string& shape : shapes) {
            const glm::vec4 color = Find("UI/PlayPanel/Endless/Shape" + shape)->GetComponent<Image>()->color;
            row += color == glm::vec4(0.96f, 0.58f, 0.2f, 1.0f) ? 'x' : '.';
        }
        return row;
    };
    EXPECT_EQ(marked(), "x.....");
    Click("UI/PlayPanel/Endless/ShapeTwister");
    game.RunFrames(1, 0.1);
    EXPECT_EQ(marked(), "....x.");
    // The profile stores the shape's position in the list above, counted from 0: Twister is 4.
    EXPECT_EQ(SaveManager::instance->EndlessLevel_ShapeSelectedIndex, 4);
    Click("UI/PlayPanel/Endless/ShapeSpokes");
    game.RunFrames(1, 0.1);
    EXPECT_EQ(marked(), ".x....");
}

TEST_F(MainMenuScene, LevelOneAndEndlessModeLoadThroughTheLoader) {
    Open();
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    LevelButton(0)->onClick.Raise();
    game.RunUntil([&] { return game.activeScene().buildIndex != 0; }, 100, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 2);

    // The level has replaced the menu, so the menu is loaded again. The endless button is then
    // raised without opening the play panel first.
    Open();
    Click("UI/PlayPanel/Endless/PlayEndless");
    game.RunUntil([&] { return game.activeScene().buildIndex != 0; }, 100, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 1);
}

// One Back deals with one layer: it closes the settings, then with no panel open it brings up the
// quit question, and the third closes that question without quitting. The frames between presses
// let each panel change finish before the next.
TEST_F(MainMenuScene, BackClosesTheOpenPanelThenAsksBeforeQuitting) {
    Open();
    BackAction* back = Find("UI")->GetComponent<BackAction>();
    Click("UI/Settings");
    game.RunFrames(3, 0.1);
    ASSERT_TRUE(Find("UI/SettingPanel")->activeSelf());
    EXPECT_TRUE(back->Back());
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Find("UI/SettingPanel")->activeSelf());
    EXPECT_TRUE(back->Back());
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(Find("UI/QuitConfirm")->activeSelf());
    EXPECT_TRUE(back->Back());  // "Stay"
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Find("UI/QuitConfirm")->activeSelf());
    EXPECT_FALSE(Application::isQuitRequested());
}

TEST_F(MainMenuScene, SettingsDriveTheMixerAndTheControlMode) {
    Open();
    // No frame runs between a change and its check, so the controls have to write to the profile
    // at once, even though the settings panel has not been opened.
    Find("UI/SettingPanel/Music")->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(SaveManager::instance->MusicVolume, 0.25f);
    auto* tilt = Find("UI/SettingPanel/Tilt")->GetComponent<Toggle>();
    auto* touch = Find("UI/SettingPanel/Touch")->GetComponent<Toggle>();
    EXPECT_TRUE(touch->isOn());
    EXPECT_FALSE(tilt->isOn());
    tilt->SetIsOn(true);
    EXPECT_TRUE(SaveManager::instance->IsGyro);
}

TEST_F(MainMenuScene, ThePrivacyPolicyShipsWithTheGameAndItsDeleteAsksFirst) {
    Open();
    ASSERT_FALSE(Find("UI/PrivacyPanel")->activeSelf());
    Click("UI/Settings");
    Click("UI/SettingPanel/Privacy");
    game.RunFrames(3, 0.1);
    EXPECT_TRUE(Find("UI/PrivacyPanel")->activeSelf());
    EXPECT_TRUE(game.engine().app().openedUrls.empty());  // shown here, no web page
    const std::string policy = Find("UI/PrivacyPanel/Box/Policy")->GetComponent<Text>()->text;
    // If the file cannot be read, the "?" makes the comparison below fail instead of letting two
    // empty texts match.
    const std::string shipped =
        ReadWholeFile(HeadlessGame::SourceDir() + "/content/privacy.txt").value_or("?");
    // The file ends with a newline that the text in the scene lacks; everything else must match
    // character for character.
    EXPECT_EQ(policy + "\n", shipped);
    for (const char* covered : {"PlayerInfo.dat", "server", "Delete my data"})
        EXPECT_NE(policy.find(covered), std::string::npos) << covered;
    Click("UI/PrivacyPanel/Box/Delete");
    game.RunFrames(3, 0.1);
    ASSERT_TRUE(Find("UI/DeleteConfirm")->activeSelf());
    BackAction* back = Find("UI")->GetComponent<BackAction>();
    EXPECT_TRUE(back->Back());  // "Keep", then the policy closes
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Find("UI/DeleteConfirm")->activeSelf());
    EXPECT_TRUE(back->Back());
    game.RunFrames(3, 0.1);
    EXPECT_FALSE(Find("UI/PrivacyPanel")->activeSelf());
    // The settings were opened beneath the policy and stay open, since each Back closed one layer
    // only.
    EXPECT_TRUE(Find("UI/SettingPanel")->activeSelf());

    // Saved first so that there is a file whose removal can be observed.
    SaveManager::instance->Save();
    const std::string saveFile = game.dataPath() + "/PlayerInfo.dat";
    ASSERT_TRUE(std::filesystem::exists(saveFile));
    // The file must be gone before any frame runs, while the request to quit is checked only after
    // 25 frames of 0.1 s, which is 2.5 s.
    Click("UI/DeleteConfirm/Box/Yes");
    EXPECT_FALSE(std::filesystem::exists(saveFile));
    game.RunFrames(25, 0.1);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST_F(MainMenuScene, PlayOptionsAreSwitchedInSettingsAndKeptInTheSettingsStoreOnly) {
    Open();
    // Taken before the switches are touched, for the comparison at the end. A missing file reads
    // as "none", so having no file both before and after also counts as unchanged.
    const std::string profile = ReadWholeFile(game.dataPath() + "/PlayerInfo.dat").value_or("none");
    auto* assist = Find("UI/SettingPanel/PlayOptions/Assist")->GetComponent<Toggle>();
    auto* ghosts = Find("UI/SettingPanel/PlayOptions/Ghosts")->GetComponent<Toggle>();
    EXPECT_FALSE(assist->isOn());  // a new player: no assist, ghosts shown
    EXPECT_TRUE(ghosts->isOn());
    assist->SetIsOn(true);
    ghosts->SetIsOn(false);
    EXPECT_TRUE(PlayOptions::AssistMode());
    EXPECT_FALSE(PlayOptions::GhostRuns());
    // Read with no frame in between, so each switch has to reach the disk at once. The store keeps
    // the two booleans as the strings "1" and "0".
    const std::string settings = ReadWholeFile(game.dataPath() + "/settings.json").value_or("");
    EXPECT_NE(settings.find("\"AssistMode\": \"1\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"GhostRuns\": \"0\""), std::string::npos) << settings;
    EXPECT_EQ(ReadWholeFile(game.dataPath() + "/PlayerInfo.dat").value_or("none"), profile);  // untouched

    Open();  // the menu again shows what was chosen
    EXPECT_TRUE(Find("UI/SettingPanel/PlayOptions/Assist")->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(Find("UI/SettingPanel/PlayOptions/Ghosts")->GetComponent<Toggle>()->isOn());
}

}  // namespace
}  // namespace luvora
