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
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

class MainMenuScene : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(game.engine().scenes().LoadBuildList("content/build.json")); }
    void Open() {
        ASSERT_EQ(game.engine().scenes().LoadSceneNow(0), std::nullopt);
        game.RunFrames(3, 0.1);
    }
    GameObject* Find(const std::string& path) {
        GameObject* object = game.activeScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    void Click(const std::string& path) {
        if (GameObject* object = Find(path)) object->GetComponent<Button>()->onClick.Raise();
    }
    Button* LevelButton(int k) {
        return Find("UI/PlayPanel/Pages/Page" + std::to_string(k / 6 + 1) + "/Level" + std::to_string(k + 1))
            ->GetComponent<Button>();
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
    EXPECT_EQ(Find("UI/PlayPanel/Pages/Page1/Level1/Label")->GetComponent<Text>()->text, "1");
    for (int k = 1; k < 12; ++k) EXPECT_FALSE(LevelButton(k)->interactable) << k;
    EXPECT_EQ(Find("UI/PlayPanel/Endless/Balls")->GetComponent<Text>()->text, "1");
    EXPECT_EQ(Find("UI/PlayPanel/Endless/Time")->GetComponent<Text>()->text, "5");
}

TEST_F(MainMenuScene, APlayedProfileOpensItsLevelsAndMarksFastWins) {
    Open();
    SaveManager* profile = SaveManager::instance.Get();
    ASSERT_NE(profile, nullptr);
    profile->currentLevel = 9;  // levels 1..8 open
    profile->ExclusiveWinLevels.Add(3);
    profile->Save();
    Open();  // the map reads the profile when its scene loads and it is first shown
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(LevelButton(k)->interactable, k <= 7) << k;
    EXPECT_EQ(Find("UI/PlayPanel/Pages/Page2/Level8/Label")->GetComponent<Text>()->text, "8");
    auto* marked = Find("UI/PlayPanel/Pages/Page1/Level2")->GetComponent<Image>();
    ASSERT_NE(marked->sprite, nullptr);
    EXPECT_NE(marked->sprite->path.find("Star.png"), std::string::npos);
    EXPECT_EQ(Find("UI/PlayPanel/Pages/Page1/Level1")->GetComponent<Image>()->sprite, nullptr);
}

TEST_F(MainMenuScene, LevelOneAndEndlessModeLoadThroughTheLoader) {
    Open();
    Click("UI/Play");
    game.RunFrames(3, 0.1);
    LevelButton(0)->onClick.Raise();
    game.RunUntil([&] { return game.activeScene().buildIndex != 0; }, 100, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 2);

    Open();
    Click("UI/PlayPanel/Endless/PlayEndless");
    game.RunUntil([&] { return game.activeScene().buildIndex != 0; }, 100, 0.1);
    EXPECT_EQ(game.activeScene().buildIndex, 1);
}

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
    const std::string shipped =
        ReadWholeFile(HeadlessGame::SourceDir() + "/content/privacy.txt").value_or("?");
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
    EXPECT_TRUE(Find("UI/SettingPanel")->activeSelf());

    SaveManager::instance->Save();
    const std::string saveFile = game.dataPath() + "/PlayerInfo.dat";
    ASSERT_TRUE(std::filesystem::exists(saveFile));
    Click("UI/DeleteConfirm/Box/Yes");
    EXPECT_FALSE(std::filesystem::exists(saveFile));
    game.RunFrames(25, 0.1);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST_F(MainMenuScene, PlayOptionsAreSwitchedInSettingsAndKeptInTheSettingsStoreOnly) {
    Open();
    const std::string profile = ReadWholeFile(game.dataPath() + "/PlayerInfo.dat").value_or("none");
    auto* assist = Find("UI/SettingPanel/PlayOptions/Assist")->GetComponent<Toggle>();
    auto* ghosts = Find("UI/SettingPanel/PlayOptions/Ghosts")->GetComponent<Toggle>();
    EXPECT_FALSE(assist->isOn());  // a new player: no assist, ghosts shown
    EXPECT_TRUE(ghosts->isOn());
    assist->SetIsOn(true);
    ghosts->SetIsOn(false);
    EXPECT_TRUE(PlayOptions::AssistMode());
    EXPECT_FALSE(PlayOptions::GhostRuns());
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
