// The in-memory backend: applies requests at once, replies on the main thread.
#include "game/online/InMemoryBackend.h"

#include "engine/Engine.h"

namespace luvora {

namespace {
// Replies capture only their handler and result, never the backend: a reply still queued when
// the backend goes away must not reach into it.
void PostFailure(Backend::FailureHandler onFailure, std::string report) {
    // Handler and report move into the posted work, so both outlive the call that failed.
    Engine::Current().mainThread().Post([onFailure = std::move(onFailure), report = std::move(report)] {
        if (onFailure) onFailure(report);
    });
}
}  // namespace

void InMemoryBackend::UpdateUserData(UserDataEntries keysToSet, std::vector<std::string> keysToRemove,
                                     UserDataPermission permission, SuccessHandler onSuccess,
                                     FailureHandler onFailure) {
    // Recorded before the login check, so refused requests are listed too. The lists are copied
    // because the values are moved out below.
    updates_.push_back({keysToSet, keysToRemove, permission});
    if (!loggedIn || failWith) {
        // A report in failWith takes precedence over the missing login.
        PostFailure(std::move(onFailure), failWith.value_or("not logged in"));
        return;
    }
    // An accepted update creates the store even when it sets nothing, so a later read returns an
    // empty map and not an absent one.
    if (!data_) data_.emplace();
    for (auto& [key, value] : keysToSet) {
        (*data_)[key] = std::move(value);
        permissions_[key] = permission;
    }
    // Removal comes after setting, so a key in both lists ends up gone, together with its
    // permission. Removing an unknown key does nothing.
    for (const std::string& key : keysToRemove) {
        data_->erase(key);
        permissions_.erase(key);
    }
    Engine::Current().mainThread().Post([onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess();
    });
}

void InMemoryBackend::GetUserData(UserDataHandler onSuccess, FailureHandler onFailure) {
    // Counts failed reads as well.
    ++reads_;
    if (!loggedIn || failWith) {
        PostFailure(std::move(onFailure), failWith.value_or("not logged in"));
        return;
    }
    // The data is copied when the request is made, so an update between this call and the reply
    // does not show in the result.
    Engine::Current().mainThread().Post([onSuccess = std::move(onSuccess), data = data_] {
        if (onSuccess) onSuccess(data);
    });
}

UserDataPermission InMemoryBackend::PermissionOf(const std::string& key) const {
    const auto found = permissions_.find(key);
    return found == permissions_.end() ? UserDataPermission::Private : found->second;
}

// Leaves the permissions alone: a key put in only this way reads as Private. It also works while
// logged out and is not listed among the updates.
void InMemoryBackend::SetStored(const std::string& key, std::string value) {
    if (!data_) data_.emplace();
    (*data_)[key] = std::move(value);
}

namespace {
constexpr const char* kNotServed = "not served offline";
}  // namespace

// The success handler is unnamed because it is never called: this request and the ones below
// report failure whatever the login state.
void InMemoryBackend::LoginWithCustomId(std::string, bool, LoginHandler, FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

void InMemoryBackend::UpdateDisplayName(std::string, DisplayNameHandler, FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

void InMemoryBackend::UpdatePlayerStatistics(std::vector<StatisticUpdate>, SuccessHandler,
                                             FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

void InMemoryBackend::GetLeaderboard(std::string, int, int, LeaderboardHandler, FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

void InMemoryBackend::GetLeaderboardAroundPlayer(std::string, int, LeaderboardHandler,
                                                 FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

void InMemoryBackend::GetPlayerData(std::string, UserDataHandler, FailureHandler onFailure) {
    PostFailure(std::move(onFailure), kNotServed);
}

}  // namespace luvora
