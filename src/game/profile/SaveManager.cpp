// The profile store's local side: registration, the save file, the reset.
#include "game/profile/SaveManager.h"

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveFileCodec.h"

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

void SaveManager::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(&gameObject());
    // A temporary file left by a save that was cut short is never the profile: the rename
    // that would have made it one did not happen.
    std::error_code error;
    const std::string temp = DurableTempPath(SavePath());
    if (std::filesystem::remove(temp, error)) {
        Log::Info("Removed an unfinished save {}", temp);
    } else if (error) {
        Log::Warning("Cannot remove the unfinished save {}: {}", temp, error.message());
    }
    Load();
}

std::string SaveManager::SavePath() const {
    return Application::persistentDataPath() + "/PlayerInfo.dat";
}

PlayerData SaveManager::ToPlayerData() const {
    PlayerData data;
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
    return data;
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
    const std::vector<std::uint8_t> bytes = SaveFileCodec::Write(ToPlayerData());
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto error = WriteFileDurably(SavePath(), view)) {
        Log::Error("Cannot save the profile: {}", *error);
    }
    if (!suppressCloudSave) SaveDataToCloud();
}

void SaveManager::Load() {
    const std::string path = SavePath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        Log::Error("Cannot read the profile {}", path);
        return;
    }
    PlayerData data;
    const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    if (const ProfileStatus status = SaveFileCodec::Read(span, data); !status) {
        // The next save would overwrite it with the in-memory profile; keep it for recovery.
        const std::string aside = path + ".damaged";
        std::filesystem::rename(path, aside, error);
        Log::Error("Cannot load the profile: {}; {}", status.Reason(),
                   error ? "it stays in place: " + error.message() : "kept as " + aside);
        return;
    }
    FromPlayerData(std::move(data));
    if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->SyncFromSave();
}

void SaveManager::ResetData() {
    resetPending_ = true;
    const std::string path = SavePath();
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::remove(path, error)) {
        Log::Error("Cannot delete the profile {}: {}", path, error.message());
    }
    ResetCloudData();
    StartCoroutine(QuitTheApplication());
}

Routine SaveManager::QuitTheApplication() {
    co_await WaitForSeconds(2);
    Application::Quit();
}

}  // namespace luvora
