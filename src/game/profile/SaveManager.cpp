// The profile store's local side: registration, the save file, the reset.
#include "game/profile/SaveManager.h"

#include "engine/CoalescingFileWriter.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"
#include "game/profile/DamagedSaveCopies.h"
#include "game/profile/GhostTrace.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/ProfileNotice.h"
#include "game/profile/SaveFileCodec.h"

#include <unistd.h>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace luvora {

LUVORA_COMPONENT(SaveManager) {
    // Starting values a scene may give the profile of a player without a save file.
    type.Field("CurrentCoin", &SaveManager::CurrentCoin)
        .Field("EndlessLevel_ShapeSelectedIndex", &SaveManager::EndlessLevel_ShapeSelectedIndex)
        .Field("EndlessLevel_BallsSelectedNumber", &SaveManager::EndlessLevel_BallsSelectedNumber)
        .Field("EndlessLevel_TimeSelected", &SaveManager::EndlessLevel_TimeSelected)
        .Field("MasterVolume", &SaveManager::MasterVolume)
        .Field("MusicVolume", &SaveManager::MusicVolume)
        .Field("SFXVolume", &SaveManager::SFXVolume)
        .Field("CurrentSelectedBall", &SaveManager::CurrentSelectedBall)
        .Field("CurrentSelectedMaze", &SaveManager::CurrentSelectedMaze)
        .Field("CurrentSelectedBackground", &SaveManager::CurrentSelectedBackground)
        .Field("currentLevel", &SaveManager::currentLevel)
        .Field("IsGyro", &SaveManager::IsGyro)
        .Field("IsTouch", &SaveManager::IsTouch)
        .Field("DeathCount", &SaveManager::DeathCount)
        .Field("exp", &SaveManager::exp)
        .Operation("Save", &SaveManager::Save)
        .Operation("Load", &SaveManager::Load)
        .Operation("ResetData", &SaveManager::ResetData)
        .Operation("SaveDataToCloud", &SaveManager::SaveDataToCloud)
        .Operation("ResetCloudData", &SaveManager::ResetCloudData);
}

namespace {

// Kinds of notice, each shown at most once a run.
enum NoticeKind : unsigned {
    kNoticeDamaged = 1u << 0,
    kNoticeUnreadable = 1u << 1,
    kNoticeDataFolder = 1u << 2,
    kNoticeSaveFailed = 1u << 3,
};

}  // namespace

SaveManager::SaveManager() = default;
SaveManager::~SaveManager() = default;

void SaveManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
    DontDestroyOnLoad(&gameObject());
    if (!writer_) writer_ = std::make_unique<CoalescingFileWriter>(SavePath(), BackupPath());
    // A temporary file left by a save that was cut short is never the profile: the rename
    // that would have made it one did not happen.
    for (const std::string& path : {SavePath(), BackupPath()}) {
        for (const std::string& removed : RemoveUnfinishedWrites(path)) {
            Log::Info("Removed an unfinished save {}", removed);
        }
    }
    CheckDataFolder();
    Load();
    PrepareSaving();
}

void SaveManager::PrepareSaving() {
    if (!savingOff_.empty() || !writer_) return;
    // Room for a profile twice this size (a few hundred bytes; lists grow by a level or a skin).
    constexpr std::size_t kSpareBytes = 4096;
    CopyTo(saveImage_);
    SaveFileCodec::Write(saveImage_, saveBytes_);
    const std::size_t room = 2 * saveBytes_.size() + kSpareBytes;
    saveBytes_.reserve(room);
    writer_->Prepare(room);
}

void SaveManager::OnDestroy() {
    // The application is ending (or the store's scene goes): nothing saved may stay in flight.
    if (writer_) FlushSaves();
    writer_.reset();
    if (instance.Get() == this) instance = nullptr;
}

void SaveManager::FlushSaves() {
    if (!writer_) return;
    if (const Status flushed = writer_->Flush(); !flushed)
        Log::Error("The profile may not be on disk: {}", flushed.Reason());
}

std::string SaveManager::BackupPath() const {
    return SavePath() + ".backup";
}

void SaveManager::CheckDataFolder() {
    const std::string folder = Application::persistentDataPath();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        Notify(
            kNoticeDataFolder,
            "The data folder " + folder + " is missing and cannot be created. Progress is not being saved.",
            kNoticeSaveFailed);
    } else if (::access(folder.c_str(), W_OK) != 0) {
        Notify(kNoticeDataFolder, "The data folder " + folder + " is read-only. Progress is not being saved.",
               kNoticeSaveFailed);
    }
}

void SaveManager::Notify(unsigned kind, const std::string& message, unsigned alsoSays) {
    if ((noticesShown_ & kind) != 0) return;
    noticesShown_ |= kind | alsoSays;
    ProfileNotice::Show(message);
}

void SaveManager::TurnSavingOff(const std::string& reason, const std::string& notice) {
    savingOff_ = reason;
    Notify(kNoticeUnreadable, notice, kNoticeSaveFailed);
}

void SaveManager::ReportFlushErrors() {
    if (!writer_) return;
    if (const Status flushes = writer_->TakeFlushError(); !flushes) {
        Log::Error("The profile may not be on disk: {}", flushes.Reason());
        Notify(kNoticeSaveFailed, "Your progress could not be saved to the disk (" + flushes.Reason() +
                                      "). The game tries again at the next change.");
    }
}

std::string SaveManager::SavePath() const {
    return Application::persistentDataPath() + "/PlayerInfo.dat";
}

PlayerData SaveManager::ToPlayerData() const {
    PlayerData data;
    CopyTo(data);
    return data;
}

void SaveManager::CopyTo(PlayerData& data) const {
    data.currentCoin = CurrentCoin;
    data.EndlessLevel_ShapeSelectedIndex = EndlessLevel_ShapeSelectedIndex;
    data.EndlessLevel_BallsSelectedNumber = EndlessLevel_BallsSelectedNumber;
    data.EndlessLevel_TimeSelected = EndlessLevel_TimeSelected;
    data.MasterVolume = MasterVolume;
    data.MusicVolume = MusicVolume;
    data.SFXVolume = SFXVolume;
    data.BallPurchased = BallPurchased;
    data.currentSelectedBall = CurrentSelectedBall;
    data.MazePurchased = MazePurchased;
    data.currentSelectedMaze = CurrentSelectedMaze;
    data.BackgroundPurchased = BackgroundPurchased;
    data.currentSelectedBackground = CurrentSelectedBackground;
    data.currentLevel = currentLevel;
    data.ExclusiveWinLevels = ExclusiveWinLevels;
    data.IsGyro = IsGyro;
    data.IsTouch = IsTouch;
    data.DeathCount = DeathCount;
    data.exp = exp;
}

void SaveManager::FromPlayerData(PlayerData data) {
    CurrentCoin = data.currentCoin;
    EndlessLevel_ShapeSelectedIndex = data.EndlessLevel_ShapeSelectedIndex;
    EndlessLevel_BallsSelectedNumber = data.EndlessLevel_BallsSelectedNumber;
    EndlessLevel_TimeSelected = data.EndlessLevel_TimeSelected;
    MasterVolume = data.MasterVolume;
    MusicVolume = data.MusicVolume;
    SFXVolume = data.SFXVolume;
    BallPurchased = std::move(data.BallPurchased);
    CurrentSelectedBall = data.currentSelectedBall;
    MazePurchased = std::move(data.MazePurchased);
    CurrentSelectedMaze = data.currentSelectedMaze;
    BackgroundPurchased = std::move(data.BackgroundPurchased);
    CurrentSelectedBackground = data.currentSelectedBackground;
    currentLevel = data.currentLevel;
    ExclusiveWinLevels = data.ExclusiveWinLevels ? std::move(*data.ExclusiveWinLevels) : DotNetIntList();
    IsGyro = data.IsGyro;
    IsTouch = data.IsTouch;
    DeathCount = data.DeathCount;
    exp = data.exp;
}

void SaveManager::Save() {
    if (resetPending_) {
        Log::Info("The profile was reset; not saving before the quit");
        return;
    }
    if (!savingOff_.empty()) {
        if (!savingOffLogged_) Log::Warning("Progress is not saved in this run: {}", savingOff_);
        savingOffLogged_ = true;
    } else {
        // A profile saved before its store woke (set up by code, not by a scene) still reaches
        // the disk.
        if (!writer_) writer_ = std::make_unique<CoalescingFileWriter>(SavePath(), BackupPath());
        // Into buffers kept from the last save: a save in a frame allocates nothing.
        CopyTo(saveImage_);
        SaveFileCodec::Write(saveImage_, saveBytes_);
        const std::string_view view(reinterpret_cast<const char*>(saveBytes_.data()), saveBytes_.size());
        if (const Status replaced = writer_->Replace(view); !replaced) {
            Log::Error("Cannot save the profile: {}", replaced.Reason());
            Notify(kNoticeSaveFailed, "Your progress could not be saved (" + replaced.Reason() +
                                          "). The last saved progress is still in " + SavePath() +
                                          "; the game tries again at the next change.");
        }
        ReportFlushErrors();
    }
    if (!suppressCloudSave) SaveDataToCloud();
}

bool SaveManager::LoadBytes(const std::string& bytes, std::string& reason) {
    PlayerData data;
    const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (const ProfileStatus status = SaveFileCodec::Read(span, data); !status) {
        reason = status.Reason();
        return false;
    }
    FromPlayerData(std::move(data));
    if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->SyncFromSave();
    return true;
}

void SaveManager::Load() {
    const std::string path = SavePath();
    FileRead read = ReadFile(path);
    switch (read.outcome) {
        case ReadOutcome::Missing:
            return;
        case ReadOutcome::IsFolder:
            // Nothing to load and nowhere to save; the folder may hold what the player wants back.
            Log::Error("Cannot load the profile: {} is a folder, not a save file; progress is not saved",
                       path);
            TurnSavingOff(path + " is a folder",
                          "A folder is where your saved progress should be: " + path +
                              ". It is left as it is, and progress is not being saved.");
            return;
        case ReadOutcome::Failed:
            // A read error is not damage: the file may be whole once the disk answers again, so it
            // stays where it is and nothing overwrites it in this run.
            Log::Error("Cannot read the profile: {}; it stays as it is and progress is not saved",
                       read.error);
            TurnSavingOff(read.error, "Your saved progress could not be read (" + read.error +
                                          "). It is left untouched at " + path +
                                          ", and progress is not being saved in this run.");
            return;
        case ReadOutcome::Read:
            break;
    }
    std::string reason;
    if (!LoadBytes(read.bytes, reason)) RecoverFromDamage(reason);
}

void SaveManager::RecoverFromDamage(const std::string& reason) {
    const std::string path = SavePath();
    std::string copy;
    if (const Status moved = KeepDamagedCopy(path, std::time(nullptr), copy); !moved) {
        // The next save would overwrite the only copy of what might still be recovered.
        Log::Error("Cannot load the profile: {}; it stays in place ({}) and progress is not saved", reason,
                   moved.Reason());
        TurnSavingOff(moved.Reason(), "Your saved progress is damaged and stays untouched at " + path +
                                          ". Progress is not being saved in this run.");
        return;
    }
    Log::Error("Cannot load the profile: {}; kept as {}", reason, copy);
    const std::string backup = BackupPath();
    FileRead read = ReadFile(backup);
    std::string backupReason = read.error;
    if (read.outcome == ReadOutcome::Read && LoadBytes(read.bytes, backupReason)) {
        Log::Warning("Restored the profile from the backup {}", backup);
        // The save file is the backup again at once: a start before the next save must not
        // find no file and begin anew.
        if (const Status replaced = ReplaceFileAtomically(path, read.bytes); !replaced)
            Log::Error("Cannot save the profile: {}", replaced.Reason());
        Notify(kNoticeDamaged,
               "Your saved progress was damaged, so the last copy known to be safe was loaded. "
               "The damaged file is kept as " +
                   copy + ". Progress is being saved.");
        return;
    }
    if (read.outcome != ReadOutcome::Missing)
        Log::Error("The backup {} cannot be loaded either: {}", backup, backupReason);
    Notify(kNoticeDamaged,
           "Your saved progress was damaged and could not be restored. The damaged file is kept as " + copy +
               ". Progress is being saved from here on.");
}

void SaveManager::ResetData() {
    resetPending_ = true;
    // A flush still to come would write the erased profile back as the backup.
    if (writer_) writer_->Discard();
    std::error_code error;
    for (const std::string& path : {SavePath(), BackupPath()}) {
        if (std::filesystem::exists(path, error) && !std::filesystem::remove(path, error)) {
            Log::Error("Cannot delete the profile {}: {}", path, error.message());
        }
    }
    // The best times and ghost runs are the player's data too.
    PlayerRecords::Current().Erase();
    GhostTraces::Current().Erase();
    if (const Status flushed = FlushFolder(Application::persistentDataPath()); !flushed)
        Log::Warning("{}", flushed.Reason());
    ResetCloudData();
    StartCoroutine(QuitTheApplication());
}

Routine SaveManager::QuitTheApplication() {
    co_await WaitForSeconds(2);
    FlushSaves();
    Application::Quit();
}

}  // namespace luvora
