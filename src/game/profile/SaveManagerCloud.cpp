// The profile store's cloud mirror: experience, deaths and wins as the player's public data.
#include "engine/Log.h"
#include "game/online/Backend.h"
#include "game/online/CloudRecord.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveManager.h"

#include <algorithm>

namespace luvora {

namespace {

Backend* LoggedInBackend() {
    Backend* backend = Backend::Current();
    return backend && backend->IsClientLoggedIn() ? backend : nullptr;
}

/// Merges one cloud counter into `local`: the larger value wins, since both only grow and the
/// smaller one is missing what was earned on the other side. Malformed text changes nothing.
void MergeCounter(const UserData& data, const char* key, std::int32_t& local) {
    const auto found = data.find(key);
    if (found == data.end()) return;
    const std::optional<std::int32_t> cloud = CloudRecord::ParseDecimalText(found->second);
    if (!cloud) {
        // The value itself is not logged: it came from outside and may be anything.
        Log::Warning("Cloud value of \"{}\" is not a decimal integer; keeping the local value", key);
        return;
    }
    local = std::max(local, *cloud);
}

}  // namespace

void SaveManager::SaveDataToCloud() {
    Backend* backend = LoggedInBackend();
    if (!backend || resetPending_) return;  // after a reset, sending would restore the erased copy
    UserDataEntries entries{
        {CloudRecord::kExp, CloudRecord::ToDecimalText(exp)},
        {CloudRecord::kDeath, CloudRecord::ToDecimalText(DeathCount)},
        {CloudRecord::kWin, CloudRecord::ToDecimalText(ExclusiveWinLevels.Count())},
    };
    backend->UpdateUserData(
        std::move(entries), {}, UserDataPermission::Public, [] { Log::Info("Cloud sync success"); },
        [](const std::string& report) { Log::Warning("Cloud sync failed: {}", report); });
}

void SaveManager::LoadDataFromCloud(std::function<void()> onComplete) {
    Backend* backend = LoggedInBackend();
    if (!backend) return;
    Ref<SaveManager> self = this;
    backend->GetUserData(
        [self, onComplete](const std::optional<UserData>& data) {
            if (!self) return;  // the application is shutting down
            self->ApplyCloudData(data);
            if (onComplete) onComplete();
        },
        [self, onComplete](const std::string& report) {
            if (!self) return;
            Log::Info("Cloud load failed, using the local data: {}", report);
            if (onComplete) onComplete();
        });
}

void SaveManager::ApplyCloudData(const std::optional<UserData>& data) {
    if (data) {
        MergeCounter(*data, CloudRecord::kExp, exp);
        MergeCounter(*data, CloudRecord::kDeath, DeathCount);
    }
    suppressCloudSave = true;  // the values came from the cloud: do not echo them back
    Save();
    suppressCloudSave = false;
    if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->SyncFromSave();
}

void SaveManager::ResetCloudData() {
    Backend* backend = LoggedInBackend();
    if (!backend) return;
    backend->UpdateUserData(
        {}, {CloudRecord::kExp, CloudRecord::kDeath, CloudRecord::kWin}, UserDataPermission::Public,
        [] { Log::Info("Cloud data reset successful"); },
        [](const std::string& report) { Log::Warning("Cloud reset failed: {}", report); });
}

}  // namespace luvora
