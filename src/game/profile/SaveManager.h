// The player's profile: every remembered value, its save file and its cloud mirror.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/online/Backend.h"
#include "game/profile/DotNetIntList.h"
#include "game/profile/PlayerData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luvora {

class CoalescingFileWriter;

/// The profile store. The first one created registers as `instance`, survives scene changes and
/// loads PlayerInfo.dat from the data folder; later ones destroy their object on creation. Other
/// components read and write the fields directly and call Save() after a change that must last.
/// The defaults are the profile of a player without a save file.
class SaveManager : public Component {
public:
    /// The live profile store, or none before the first one is created.
    static inline thread_local Ref<SaveManager> instance;

    std::int32_t CurrentCoin = 1000;                    ///< coin balance
    std::int32_t EndlessLevel_ShapeSelectedIndex = 0;   ///< endless mode: chosen maze shape
    std::int32_t EndlessLevel_BallsSelectedNumber = 1;  ///< endless mode: chosen number of balls
    float EndlessLevel_TimeSelected = 5.0f;             ///< endless mode: time limit in minutes
    float MasterVolume = 1.0f;                          ///< slider level 0..1
    float MusicVolume = 1.0f;                           ///< slider level 0..1
    float SFXVolume = 1.0f;                             ///< slider level 0..1
    /// One flag per ball skin, 1 = owned; may be absent (the shop then recreates it).
    std::optional<std::vector<std::int32_t>> BallPurchased = std::vector<std::int32_t>{0};
    std::int32_t CurrentSelectedBall = 0;  ///< index of the selected ball skin
    /// One flag per maze skin, 1 = owned; may be absent.
    std::optional<std::vector<std::int32_t>> MazePurchased = std::vector<std::int32_t>{0};
    std::int32_t CurrentSelectedMaze = 0;  ///< index of the selected maze skin
    /// One flag per background skin, 1 = owned; may be absent.
    std::optional<std::vector<std::int32_t>> BackgroundPurchased = std::vector<std::int32_t>{0};
    std::int32_t CurrentSelectedBackground = 0;  ///< index of the selected background
    std::int32_t currentLevel = 2;               ///< build index of the highest unlocked level
    DotNetIntList ExclusiveWinLevels;            ///< build indexes won exclusively, each once
    bool IsGyro = false;                         ///< gyroscope control chosen
    bool IsTouch = true;                         ///< touch control chosen
    std::int32_t DeathCount = 0;                 ///< countdowns that ran out
    std::int32_t exp = 0;                        ///< total experience points

    /// Persistent data folder + "/PlayerInfo.dat".
    std::string SavePath() const;
    /// SavePath() + ".backup": the newest generation known to be on disk.
    std::string BackupPath() const;

    /// Writes the whole profile to the save file: when it returns, the file holds the new
    /// profile, replaced whole by a rename, so a crash or a failed write leaves the previous
    /// file whole (a failure is logged and shown, not retried). The flush to disk and the
    /// backup follow on the store's writer thread, so a frame never waits for the disk. Then
    /// offers the counters to the backend unless a cloud load is being applied. Does nothing
    /// once ResetData() has run or while the save file could not be read (see Load()).
    void Save();
    /// Replaces the in-memory profile by the save file's content; no file: nothing changes. A
    /// damaged file is kept aside under a dated name and the backup, when it reads, is loaded
    /// instead; a file that cannot be read (an I/O error, a folder in its place) is left
    /// alone and saving stops for this run. Each is logged and shown once to the player. Then
    /// lets the experience manager take the loaded total.
    void Load();
    /// Deletes the save file and its backup, removes the cloud copy and quits after 2 s of
    /// game time. Saves are refused from then on, so nothing brings the erased profile back.
    void ResetData();
    /// Waits 2 s of game time (stands still while paused), then flushes the save and quits.
    Routine QuitTheApplication();
    /// Waits until every save so far is on disk (done by itself at quit and exit).
    void FlushSaves();
    /// Why saving is off for this run (empty while saves are written).
    const std::string& savingOffReason() const { return savingOff_; }

    /// Sends "exp", "death" and "win" to the backend while the player is logged in (and the
    /// profile has not been reset).
    void SaveDataToCloud();
    /// While logged in: reads the cloud record and keeps, for experience and deaths, the larger
    /// of the local and the cloud value (both only grow, so the larger one lost nothing); saves
    /// locally without sending, lets the experience manager sync, then calls `onComplete` (also
    /// when the read fails). Logged out: nothing happens and `onComplete` is not called.
    void LoadDataFromCloud(std::function<void()> onComplete = {});
    /// Removes "exp", "death" and "win" from the cloud record while logged in.
    void ResetCloudData();

    /// The profile as the save file's record.
    PlayerData ToPlayerData() const;
    /// Takes every value of a save file's record; an absent win list becomes an empty one.
    void FromPlayerData(PlayerData data);

    SaveManager();
    ~SaveManager() override;

    void Awake() override;
    void OnDestroy() override;

private:
    /// Sizes the save's buffers and starts its writer, so that a save in a frame allocates nothing.
    void PrepareSaving();
    /// Applies a successful cloud read (see LoadDataFromCloud).
    void ApplyCloudData(const std::optional<UserData>& data);
    /// Fills `data` from the profile, reusing its arrays' memory.
    void CopyTo(PlayerData& data) const;
    /// Takes a save file's bytes; false (and the reason) when they are not a profile.
    bool LoadBytes(const std::string& bytes, std::string& reason);
    /// A damaged save file: kept aside, the backup loaded in its place when it reads.
    void RecoverFromDamage(const std::string& reason);
    /// Stops saving for this run, logged and shown once.
    void TurnSavingOff(const std::string& reason, const std::string& notice);
    /// Shows `message` to the player unless a notice of this `kind` was shown already; kinds in
    /// `alsoSays` count as shown with it (a notice that saving is off says saves fail).
    void Notify(unsigned kind, const std::string& message, unsigned alsoSays = 0);
    /// Logs and shows errors the writer thread met since the last look.
    void ReportFlushErrors();
    /// Tells the player at start when the data folder cannot take saves.
    void CheckDataFolder();

    bool suppressCloudSave = false;  // true only inside the Save() of a cloud load
    bool resetPending_ = false;      // ResetData() ran: the quit is coming, nothing is saved
    std::string savingOff_;          // why saves are refused for this run (a file we must not overwrite)
    bool savingOffLogged_ = false;
    unsigned noticesShown_ = 0;  // bit per kind of notice already shown
    PlayerData saveImage_;       // the last save's record and bytes, kept for their memory
    std::vector<std::uint8_t> saveBytes_;
    std::unique_ptr<CoalescingFileWriter> writer_;  // the live store's save file and its flushes
};

}  // namespace luvora
