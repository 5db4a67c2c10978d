// The profile store: defaults, save and load, damaged and missing files, failed writes, reset.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"

#include "engine/FileSystem.h"
#include "game/core/GameManager.h"
#include "game/online/AdDisplayManager.h"
#include "game/profile/SaveFileCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using test::DataFolder;
using test::LoadProfileScene;
namespace fs = std::filesystem;

/// A profile with every field away from its default.
void Play(SaveManager& p) {
    p.CurrentCoin = 4321;
    p.EndlessLevel_ShapeSelectedIndex = 2;
    p.EndlessLevel_BallsSelectedNumber = 4;
    p.EndlessLevel_TimeSelected = 7.5f;
    p.MasterVolume = 0.25f;
    p.MusicVolume = 0.5f;
    p.SFXVolume = 0.75f;
    p.BallPurchased = std::vector<std::int32_t>{1, 0, 1};
    p.CurrentSelectedBall = 2;
    p.MazePurchased = std::nullopt;
    p.CurrentSelectedMaze = 1;
    p.BackgroundPurchased = std::vector<std::int32_t>{};
    p.CurrentSelectedBackground = 3;
    p.currentLevel = 9;
    p.ExclusiveWinLevels.Add(3);
    p.ExclusiveWinLevels.Add(5);
    p.IsGyro = true;
    p.IsTouch = false;
    p.DeathCount = 11;
    p.exp = 1234;
}

TEST(SaveManager, FirstStartHasTheDefaultsAndWritesNothing) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    game->RunFrames(3);
    test::ExpectSameProfile(p->ToPlayerData(), [] {
        PlayerData d;
        d.currentCoin = 1000;
        d.EndlessLevel_BallsSelectedNumber = 1;
        d.EndlessLevel_TimeSelected = 5.0f;
        d.MasterVolume = d.MusicVolume = d.SFXVolume = 1.0f;
        d.BallPurchased = d.MazePurchased = d.BackgroundPurchased = std::vector<std::int32_t>{0};
        d.currentLevel = 2;
        d.ExclusiveWinLevels = DotNetIntList();
        d.IsTouch = true;
        return d;
    }());
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    EXPECT_EQ(SaveManager::instance.Get(), p);
}

TEST(SaveManager, ARestartLoadsEveryFieldThatWasSaved) {
    DataFolder folder;
    PlayerData saved;
    {
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        Play(*p);
        p->Save();
        saved = p->ToPlayerData();
    }
    auto game = folder.StartGame();
    test::ExpectSameProfile(LoadProfileScene(*game)->ToPlayerData(), saved);
}

TEST(SaveManager, AnEmptyWinListStaysAListAndAbsentOnesLoadAsEmpty) {
    DataFolder folder;
    {
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        p->Save();  // the default empty list is written as a list of size 0
        PlayerData data;
        ASSERT_TRUE(SaveFileCodec::Read(test::ReadBytes(folder.SaveFile()), data));
        ASSERT_TRUE(data.ExclusiveWinLevels.has_value());
        EXPECT_EQ(data.ExclusiveWinLevels->Count(), 0);
    }
    fs::copy_file(test::SaveFixture("golden/c_all_null.dat"), folder.SaveFile(),
                  fs::copy_options::overwrite_existing);
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    EXPECT_EQ(p->ExclusiveWinLevels.Count(), 0);
    EXPECT_FALSE(p->BallPurchased.has_value());
    EXPECT_FALSE(p->MazePurchased.has_value());
    EXPECT_FALSE(p->BackgroundPurchased.has_value());
}

TEST(SaveManager, LoadDropsChangesMadeSinceTheLastSave) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->MusicVolume = 0.3f;
    p->Save();
    p->MusicVolume = 0.9f;  // volume sliders do not save by themselves
    p->Load();
    EXPECT_FLOAT_EQ(p->MusicVolume, 0.3f);
}

TEST(SaveManager, ASecondStoreRemovesItselfWithoutLoading) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* first = LoadProfileScene(*game);
    first->Save();
    first->CurrentCoin = 77;  // unsaved: a load would lose it
    Ref<GameObject> second;
    game->LoadScene([&](Scene& scene) {
        GameObject* object = scene.CreateObject("SaveManager");
        object->AddComponent<SaveManager>();
        second = object;
    });
    game->RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(SaveManager::instance.Get(), first);
    EXPECT_EQ(first->CurrentCoin, 77);
}

TEST(SaveManager, ADamagedFileChangesNothingIsLoggedAndKeptAside) {
    DataFolder folder;
    const auto damaged = test::ReadBytes(test::SaveFixture("bad/04_trunc_in_values.dat"));
    std::ofstream(folder.SaveFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    EXPECT_EQ(p->CurrentCoin, 1000);
    EXPECT_EQ(SaveManager::instance.Get(), p);  // still registered and kept
    EXPECT_TRUE(game->log().Contains("Cannot load the profile"));
    // The next save must not destroy what might still be recovered from the damaged file.
    p->Save();
    EXPECT_EQ(test::ReadBytes(folder.SaveFile() + ".damaged"), damaged);
}

TEST(SaveManager, AnUnfinishedSaveIsRemovedAtStart) {
    DataFolder folder;
    const std::string temp = DurableTempPath(folder.SaveFile());
    std::ofstream(temp) << "half a profile";
    auto game = folder.StartGame();
    LoadProfileScene(*game);
    EXPECT_FALSE(fs::exists(temp));
}

TEST(SaveManager, AFailedWriteLeavesTheOldFileByteForByteAndIsLogged) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->Save();
    const auto before = test::ReadBytes(folder.SaveFile());
    // A folder where the temporary file goes makes the write fail, even for root.
    fs::create_directory(DurableTempPath(folder.SaveFile()));
    p->CurrentCoin = 5;
    p->Save();
    EXPECT_EQ(test::ReadBytes(folder.SaveFile()), before);
    EXPECT_TRUE(game->log().Contains("Cannot save the profile"));
}

TEST(SaveManager, ResetDeletesTheFileAndQuitsAfterTwoSecondsOfGameTime) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->Save();
    Time::SetTimeScale(0);
    p->ResetData();
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    game->RunFrames(200);  // paused: the wait stands still
    EXPECT_FALSE(Application::isQuitRequested());
    Time::SetTimeScale(1);
    game->RunFrames(95);  // 1.9 s
    EXPECT_FALSE(Application::isQuitRequested());
    game->RunFrames(10);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST(SaveManager, NothingSavedAfterAResetBringsTheProfileBack) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);  // no file: the reset still runs
    p->ResetData();
    p->CurrentCoin += 10;
    p->Save();  // e.g. a control switched in the 2 s before the quit
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    game->RunFrames(110);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST(SaveManager, TheDemoSceneWakesEveryKeptManagerAndWhatFollowsThem) {
    DataFolder folder;
    auto game = folder.StartGame();
    ASSERT_EQ(game->LoadDocument("content/scenes/Demo.json"), std::nullopt);
    game->RunFrames(1);
    // Each kept manager moves its object out of the scene while the scene wakes.
    EXPECT_TRUE(SaveManager::instance);
    EXPECT_TRUE(PlayerLevelManager::Instance);
    EXPECT_TRUE(AdDisplayManager::Instance);
    EXPECT_TRUE(GameManager::instance);
    EXPECT_EQ(game->activeScene().Find("Canvas/LoadingAdsPanel")->activeSelf(), false);  // hidden on wake

    // Entering it again: the kept managers' copies go, the scene's own game manager stays.
    SaveManager* profile = SaveManager::instance.Get();
    ASSERT_EQ(game->LoadDocument("content/scenes/Demo.json"), std::nullopt);
    game->RunFrames(1);
    EXPECT_EQ(SaveManager::instance.Get(), profile);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(GameManager::instance->gameObject().scene(), &game->activeScene());
    EXPECT_EQ(FindObjectsOfType<SaveManager>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<AdDisplayManager>().size(), 1u);
}

}  // namespace
}  // namespace luvora
