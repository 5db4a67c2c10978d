// The profile store: defaults, save and load, damaged and missing files, failed writes, reset.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"

#include "engine/FileSystem.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/online/AdDisplayManager.h"
#include "game/profile/DamagedSaveCopies.h"
#include "game/profile/GhostTrace.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/ProfileNotice.h"
#include "game/profile/SaveFileCodec.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    // This value and the three volumes are exact in binary, so they have no rounding of their own
    // to carry through a save.
    p.EndlessLevel_TimeSelected = 7.5f;
    p.MasterVolume = 0.25f;
    p.MusicVolume = 0.5f;
    p.SFXVolume = 0.75f;
    p.BallPurchased = std::vector<std::int32_t>{1, 0, 1};
    p.CurrentSelectedBall = 2;
    // An absent array here and an empty one for the backgrounds below are different states, and
    // both differ from the default of one element 0. A save has to keep all three apart.
    p.MazePurchased = std::nullopt;
    p.CurrentSelectedMaze = 1;
    p.BackgroundPurchased = std::vector<std::int32_t>{};
    p.CurrentSelectedBackground = 3;
    p.currentLevel = 9;
    // The default list is empty, so two additions are enough to make it differ.
    p.ExclusiveWinLevels.Add(3);
    p.ExclusiveWinLevels.Add(5);
    p.IsGyro = true;
    // Touch is on by default, so false is the changed value here.
    p.IsTouch = false;
    p.DeathCount = 11;
    p.exp = 1234;
}

TEST(SaveManager, FirstStartHasTheDefaultsAndWritesNothing) {
    // Declared before the game so that it is destroyed after it: whatever the game writes while
    // shutting down still finds its folder.
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    // Gives the store a few frames in which an unwanted automatic save would appear.
    game->RunFrames(3);
    // The lambda is called on the spot and sets only the fields whose default differs from an
    // empty PlayerData. The others, such as DeathCount and exp, are expected to keep the value
    // PlayerData starts with.
    test::ExpectSameProfile(p->ToPlayerData(), [] {
        PlayerData d;
        d.currentCoin = 1000;
        d.EndlessLevel_BallsSelectedNumber = 1;
        d.EndlessLevel_TimeSelected = 5.0f;
        d.MasterVolume = d.MusicVolume = d.SFXVolume = 1.0f;
        d.BallPurchased = d.MazePurchased = d.BackgroundPurchased = std::vector<std::int32_t>{0};
        d.currentLevel = 2;
        // A list that is present with no elements, which is not the same as an absent one.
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
        // The inner block ends the first run before the second begins. The two share nothing but
        // the folder, so the values can only come back from disk.
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        Play(*p);
        p->Save();
        // Copied while the store is alive, because p dangles once the game has ended.
        saved = p->ToPlayerData();
    }
    // The end of the run flushed the last save: the backup is that same generation.
    EXPECT_EQ(test::ReadBytes(folder.SaveFile() + ".backup"), test::ReadBytes(folder.SaveFile()));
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
    // Done after the first game has ended, so that its final flush cannot overwrite the fixture.
    // The first run left a save file here, and copy_file would throw without overwrite_existing.
    fs::copy_file(test::SaveFixture("golden/c_all_null.dat"), folder.SaveFile(),
                  fs::copy_options::overwrite_existing);
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    // An absent list becomes an empty one when loaded, while the three absent arrays stay absent.
    // Code that uses the arrays has to check for that; code that uses the list does not.
    EXPECT_EQ(p->ExclusiveWinLevels.Count(), 0);
    EXPECT_FALSE(p->BallPurchased.has_value());
    EXPECT_FALSE(p->MazePurchased.has_value());
    EXPECT_FALSE(p->BackgroundPurchased.has_value());
}

// Load replaces the values in memory with those on disk. 0.3 is saved and 0.9 exists only in
// memory, so 0.3 must come back.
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
    // Puts a file on disk with the default coins, so a second store that did load would have
    // something to overwrite the 77 with.
    first->Save();
    first->CurrentCoin = 77;  // unsaved: a load would lose it
    // Turns false once the object is destroyed, so it can be tested after the object has gone; a
    // plain pointer would dangle.
    Ref<GameObject> second;
    // The first store outlives this scene change, so the new one wakes while an instance is
    // already registered.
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

// Replaces the file completely. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the next line starts a game or reads it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SaveManager, ADamagedFileChangesNothingIsLoggedShownAndKeptAside) {
    DataFolder folder;
    const auto damaged = test::ReadBytes(test::SaveFixture("bad/04_trunc_in_values.dat"));
    // Written before the scene is loaded, because the store reads its file when it wakes.
    WriteBytes(folder.SaveFile(), damaged);
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    // 1000 is the default: nothing from the part of the file that was still readable may show up
    // in the profile.
    EXPECT_EQ(p->CurrentCoin, 1000);
    EXPECT_EQ(SaveManager::instance.Get(), p);  // still registered and kept
    EXPECT_TRUE(game->log().Contains("Cannot load the profile"));
    // The names of the copies are not fixed, so they are looked up instead of being built here.
    const std::vector<std::string> copies = DamagedCopies(folder.SaveFile());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::ReadBytes(copies[0]), damaged);
    ASSERT_TRUE(ProfileNotice::instance);
    EXPECT_NE(ProfileNotice::instance->message().find(copies[0]), std::string::npos);  // where the copy is
    EXPECT_NE(ProfileNotice::instance->message().find("Progress is being saved"), std::string::npos);
    // The next save must not destroy what might still be recovered from the damaged file.
    p->Save();
    EXPECT_EQ(test::ReadBytes(copies[0]), damaged);
}

// One earlier copy and six damaged starts make seven candidates for five places. The two oldest
// are dropped, which leaves the files of starts 1 to 5.
TEST(SaveManager, EachDamagedFileIsKeptUnderItsOwnNameUpToFive) {
    DataFolder folder;
    std::ofstream(folder.SaveFile() + ".damaged") << "kept by an older version";
    for (int start = 0; start < 6; ++start) {
        // The second byte carries the number of the start, so each copy can be traced to the run
        // it came from.
        WriteBytes(folder.SaveFile(), {0x00, static_cast<std::uint8_t>(start)});
        // The game ends with each pass of the loop, so every pass is a start of its own that finds
        // a newly damaged file.
        auto game = folder.StartGame();
        LoadProfileScene(*game);
    }
    const std::vector<std::string> copies = DamagedCopies(folder.SaveFile());
    ASSERT_EQ(copies.size(), 5u);  // the oldest two went: the older version's and the first
    // Copies are listed oldest first, so copies[0] must hold start 1 and copies[4] start 5.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(test::ReadBytes(copies[i]),
                  (std::vector<std::uint8_t>{0x00, static_cast<std::uint8_t>(i + 1)}));
    }
}

TEST(SaveManager, ATruncatedNewestFileFallsBackToTheLastFlushedBackup) {
    // What a power cut can leave: the rename of the newest save reached the disk, its data not.
    DataFolder folder;
    PlayerData flushed;
    {
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        Play(*p);
        p->Save();
        // Brings the backup up to this save. Without a backup of the same generation, the
        // comparison with flushed below would not hold.
        p->FlushSaves();
        flushed = p->ToPlayerData();
    }
    const auto newest = test::ReadBytes(folder.SaveFile());
    // Keeps only the first 100 bytes, standing in for data that never reached the disk. This has
    // to happen after the first game has ended, or its final flush could meet the shortened file.
    WriteBytes(folder.SaveFile(), std::vector<std::uint8_t>(newest.begin(), newest.begin() + 100));
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    test::ExpectSameProfile(p->ToPlayerData(), flushed);
    EXPECT_TRUE(game->log().Contains("Restored the profile from the backup"));
    // The cut file is kept aside even though the backup could be used.
    ASSERT_EQ(DamagedCopies(folder.SaveFile()).size(), 1u);
    ASSERT_TRUE(ProfileNotice::instance);
    EXPECT_NE(ProfileNotice::instance->message().find("last copy known to be safe"), std::string::npos);
    // The restored profile is the save file again before any save: a kill now loses nothing.
    PlayerData onDisk;
    ASSERT_TRUE(SaveFileCodec::Read(test::ReadBytes(folder.SaveFile()), onDisk));
    test::ExpectSameProfile(onDisk, flushed);
}

// A file that cannot be read may still be intact. It must therefore be neither moved aside as
// damaged nor replaced by the defaults the game is running on, so saving stays off for that run.
TEST(SaveManager, AReadErrorIsNotDamageTheFileStaysAndNothingIsSaved) {
    DataFolder folder;
    PlayerData saved;
    {
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        Play(*p);
        p->Save();
        saved = p->ToPlayerData();
    }
    const auto good = test::ReadBytes(folder.SaveFile());
    // Two starts while the disk fails to read: before, the second one lost the profile.
    for (int start = 0; start < 2; ++start) {
        // Declared before the game and so removed after it, which keeps the fault active during
        // shutdown as well as at start.
        testing::ScopedFileFault fault(FileStep::Read, "PlayerInfo.dat", EIO);
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        EXPECT_EQ(p->CurrentCoin, 1000);
        EXPECT_TRUE(game->log().Contains("Cannot read the profile"));
        // A coin count that would be easy to spot on disk. Both saves below, and the end of the
        // run, must leave the file as it was.
        p->CurrentCoin = 1;
        p->Save();
        p->Save();
        ASSERT_TRUE(ProfileNotice::instance);
        // The notice has to say two things, that the profile could not be read and that progress
        // is not being saved. The refused saves must not add a message of their own.
        const std::string notice = ProfileNotice::instance->message();
        EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
        EXPECT_NE(notice.find("not being saved"), std::string::npos) << notice;
        EXPECT_EQ(notice.find("could not be saved"), std::string::npos) << "one notice, not two: " << notice;
    }
    EXPECT_EQ(test::ReadBytes(folder.SaveFile()), good);
    EXPECT_TRUE(DamagedCopies(folder.SaveFile()).empty());
    // The fault is gone by now, so an ordinary start has to find the whole profile again.
    auto game = folder.StartGame();
    test::ExpectSameProfile(LoadProfileScene(*game)->ToPlayerData(), saved);
}

TEST(SaveManager, AFolderInPlaceOfTheSaveFileIsReportedAsAFolderAndLeftAlone) {
    DataFolder folder;
    fs::create_directory(folder.SaveFile());
    // Gives the folder contents, so the test notices if it is emptied or replaced by a new one.
    std::ofstream(folder.SaveFile() + "/keep.txt") << "the player's";
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->Save();
    EXPECT_TRUE(game->log().Contains("is a folder"));
    EXPECT_TRUE(fs::is_directory(folder.SaveFile()));
    EXPECT_TRUE(fs::exists(folder.SaveFile() + "/keep.txt"));
    EXPECT_TRUE(DamagedCopies(folder.SaveFile()).empty());
    // A reason that is not empty means that saving is switched off, as it is after a read error.
    EXPECT_FALSE(p->savingOffReason().empty());
}

// The problem has to be shown once, at the start. The save that follows runs into the same missing
// folder and must not add a second message.
TEST(SaveManager, AMissingDataFolderIsShownAtStart) {
    DataFolder folder;
    std::ofstream(folder.path() + "/file") << "not a folder";
    EngineOptions options;
    // One part of this path is a regular file, so creating the folder fails whatever rights the
    // test runs with.
    options.dataPath = folder.path() + "/file/data";  // cannot be created
    testing::HeadlessGame game(options);
    LoadProfileScene(game)->Save();
    ASSERT_TRUE(ProfileNotice::instance);
    const std::string notice = ProfileNotice::instance->message();
    EXPECT_NE(notice.find("missing"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("could not be saved"), std::string::npos) << "one notice: " << notice;
}

// The folder holds no save file at all, so the leftovers have to be removed even when there is no
// profile to load.
TEST(SaveManager, AnUnfinishedSaveIsRemovedAtStart) {
    DataFolder folder;
    // The single name older versions used, and the unique names of today.
    const std::vector<std::string> temps = {DurableTempPrefix(folder.SaveFile()),
                                            DurableTempPrefix(folder.SaveFile()) + ".4242.7",
                                            DurableTempPrefix(folder.SaveFile() + ".backup") + ".4242.8"};
    for (const std::string& temp : temps) std::ofstream(temp) << "half a profile";
    auto game = folder.StartGame();
    LoadProfileScene(*game);
    for (const std::string& temp : temps) EXPECT_FALSE(fs::exists(temp)) << temp;
}

TEST(SaveManager, AFailedWriteLeavesTheOldFileByteForByteIsLoggedAndShownOnce) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->Save();
    // Taken after a successful save, so there is a complete file for the failed writes to spoil.
    const auto before = test::ReadBytes(folder.SaveFile());
    {
        // Each write to the save file reports a full disk until the block ends. Two saves with
        // different coins fail inside it, which is what tests that the notice is shown once.
        testing::ScopedFileFault fault(FileStep::Write, "PlayerInfo.dat", ENOSPC);
        p->CurrentCoin = 5;
        p->Save();
        p->CurrentCoin = 6;
        p->Save();
    }
    EXPECT_EQ(test::ReadBytes(folder.SaveFile()), before);
    EXPECT_TRUE(game->log().Contains("Cannot save the profile"));
    ASSERT_TRUE(ProfileNotice::instance);
    const std::string notice = ProfileNotice::instance->message();
    EXPECT_NE(notice.find("could not be saved"), std::string::npos) << notice;
    // The first and the last occurrence are at the same position, so the sentence is there just
    // once. The check above has already ruled out that it is missing altogether.
    EXPECT_EQ(notice.find("could not be saved"), notice.rfind("could not be saved"))
        << "shown once: " << notice;
    p->Save();  // the disk has room again
    // The coins are 6 now and were 1000 in the old file, so a save that succeeds must change the
    // bytes. This also shows that failed writes do not switch saving off for good.
    EXPECT_NE(test::ReadBytes(folder.SaveFile()), before);
}

TEST(SaveManager, TheNoticeGoesOnTapOrAfterItsTimeAndStaysAcrossScenes) {
    DataFolder folder;
    // Three bytes that are no save file, which is enough to bring up a notice at start.
    WriteBytes(folder.SaveFile(), {1, 2, 3});
    auto game = folder.StartGame();
    LoadProfileScene(*game);
    ASSERT_TRUE(ProfileNotice::instance);
    // The new scene is empty, so a notice found afterwards must have been kept from the earlier
    // one.
    game->LoadScene([](Scene&) {});
    game->RunFrames(60);
    ASSERT_TRUE(ProfileNotice::instance);
    EXPECT_FALSE(ProfileNotice::instance->message().empty());
    Time::SetTimeScale(0);  // paused: the notice still goes on real time
    game->RunFrames(12 * 60);
    EXPECT_TRUE(ProfileNotice::instance->message().empty());
    // Only the message was cleared when the time ran out. The notice object is still there and can
    // show another text.
    ProfileNotice::Show("again");
    // The button is looked up in the scene that holds the notice, which need not be the active
    // one, since the notice outlives scene changes. Raising onClick stands for the tap.
    ProfileNotice::instance->gameObject()
        .scene()
        ->Find("ProfileNotice/Panel/OK")
        ->GetComponent<Button>()
        ->onClick.Raise();
    EXPECT_TRUE(ProfileNotice::instance->message().empty());
}

TEST(SaveManager, ResetDeletesTheFileAndQuitsAfterTwoSecondsOfGameTime) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    p->Save();
    // Paused before the reset, so no part of the two seconds can pass before the frames below.
    Time::SetTimeScale(0);
    p->ResetData();
    // The file goes at once; only the quit waits.
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    game->RunFrames(200);  // paused: the wait stands still
    EXPECT_FALSE(Application::isQuitRequested());
    Time::SetTimeScale(1);
    // A frame is 0.02 s of game time, so 95 frames give 1.9 s and the 10 below bring it to 2.1 s,
    // one check on each side of the limit. The 200 paused frames would have been 4 s.
    game->RunFrames(95);  // 1.9 s
    EXPECT_FALSE(Application::isQuitRequested());
    game->RunFrames(10);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST(SaveManager, ResetRemovesTheBackupTooSoNoStartBringsTheProfileBack) {
    DataFolder folder;
    {
        auto game = folder.StartGame();
        SaveManager* p = LoadProfileScene(*game);
        Play(*p);
        p->Save();
        // Makes sure a backup exists before the reset; otherwise its absence afterwards would
        // prove nothing.
        p->FlushSaves();
        ASSERT_TRUE(fs::exists(p->BackupPath()));
        p->Save();  // a flush may still be on its way
        p->ResetData();
        EXPECT_FALSE(fs::exists(p->BackupPath()));
        // 110 frames are 2.2 s, past the two seconds until the quit, which gives a late flush time
        // to put a file back.
        game->RunFrames(110);
    }
    // Looked at after the game has ended, because the end of a run flushes saves too and must not
    // write the erased profile again.
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    EXPECT_FALSE(fs::exists(folder.SaveFile() + ".backup"));
    auto game = folder.StartGame();
    // The default coins show that the new start found neither file. Play had set them to 4321.
    EXPECT_EQ(LoadProfileScene(*game)->CurrentCoin, 1000);
}

// Best times and ghost runs are stored apart from the save file, so deleting that file alone would
// leave them behind.
TEST(SaveManager, ResetErasesTheBestTimesAndGhostRunsToo) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);
    // Creates a best time for level 3, so that there is something for the reset to erase.
    PlayerRecords::Current().OfferLevel(3, 12.0f, RunMode::Normal);
    GhostTrace trace;
    trace.balls = 1;
    ASSERT_TRUE(trace.Add({{0.0f, 0.12f, 1.5f}}));
    ASSERT_TRUE(GhostTraces::Current().Write("Level_03", trace));
    p->ResetData();
    // The record must be gone from memory as well as from disk, or the running game would still
    // show it and could write it back.
    EXPECT_FALSE(PlayerRecords::Current().BestLevel(3));
    EXPECT_FALSE(fs::exists(folder.path() + "/records.json"));
    EXPECT_FALSE(fs::exists(folder.path() + "/records.json.backup"));
    EXPECT_FALSE(fs::exists(folder.path() + "/ghosts"));
}

TEST(SaveManager, NothingSavedAfterAResetBringsTheProfileBack) {
    DataFolder folder;
    auto game = folder.StartGame();
    SaveManager* p = LoadProfileScene(*game);  // no file: the reset still runs
    p->ResetData();
    p->CurrentCoin += 10;
    // After a reset, Save must do nothing until the program quits. If it wrote the 10 extra coins,
    // the next start would load a profile the player had erased.
    p->Save();  // e.g. a control switched in the 2 s before the quit
    EXPECT_FALSE(fs::exists(folder.SaveFile()));
    // 2.2 s of game time: the quit follows even though there was no file to delete.
    game->RunFrames(110);
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST(SaveManager, TheDemoSceneWakesEveryKeptManagerAndWhatFollowsThem) {
    DataFolder folder;
    auto game = folder.StartGame();
    // LoadDocument returns an error or nothing, so nullopt means the scene was loaded. Later
    // checks make no sense without it, hence the fatal assertion.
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
    // Comparing scene addresses shows that the registered game manager belongs to the scene just
    // loaded and is not left over from the first visit.
    EXPECT_EQ(GameManager::instance->gameObject().scene(), &game->activeScene());
    // The scene brings a copy of each kept manager every time it is entered. One of each must
    // remain, so the copies have to be gone after a single frame.
    EXPECT_EQ(FindObjectsOfType<SaveManager>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<AdDisplayManager>().size(), 1u);
}

}  // namespace
}  // namespace luvora
