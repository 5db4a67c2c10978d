// A backend client that keeps one player's data in memory: the double for tests and offline runs.
#pragma once

#include "game/online/Backend.h"

#include <optional>
#include <string>
#include <vector>

namespace luvora {

/// Serves one player from memory. A request is applied when it is made (as a server would apply
/// it on arrival) and its reply is posted to the engine's main-thread queue, so handlers run at
/// the next frame's reply phase. Main thread only.
class InMemoryBackend : public Backend {
public:
    /// One UpdateUserData request as it arrived.
    struct UpdateRequest {
        UserDataEntries keysToSet;
        std::vector<std::string> keysToRemove;
        UserDataPermission permission = UserDataPermission::Private;
    };

    bool loggedIn = false;  ///< answer of IsClientLoggedIn; default logged out
    /// While set, every request fails with this report and changes nothing; default none.
    std::optional<std::string> failWith;

    bool IsClientLoggedIn() const override { return loggedIn; }
    void UpdateUserData(UserDataEntries keysToSet, std::vector<std::string> keysToRemove,
                        UserDataPermission permission, SuccessHandler onSuccess,
                        FailureHandler onFailure) override;
    void GetUserData(UserDataHandler onSuccess, FailureHandler onFailure) override;
    // Accounts and leaderboards are not kept here: these fail with "not served offline".
    void LoginWithCustomId(std::string customId, bool createAccount, LoginHandler onSuccess,
                           FailureHandler onFailure) override;
    void UpdateDisplayName(std::string displayName, DisplayNameHandler onSuccess,
                           FailureHandler onFailure) override;
    void UpdatePlayerStatistics(std::vector<StatisticUpdate> statistics, SuccessHandler onSuccess,
                                FailureHandler onFailure) override;
    void GetLeaderboard(std::string statistic, int start, int maxEntries, LeaderboardHandler onSuccess,
                        FailureHandler onFailure) override;
    void GetLeaderboardAroundPlayer(std::string statistic, int maxEntries, LeaderboardHandler onSuccess,
                                    FailureHandler onFailure) override;
    void GetPlayerData(std::string playerId, UserDataHandler onSuccess, FailureHandler onFailure) override;

    /// The stored data; absent until the first successful update (or SetStored).
    const std::optional<UserData>& Stored() const { return data_; }
    /// Permission given to `key` by the update that last set it; Private when never set.
    UserDataPermission PermissionOf(const std::string& key) const;
    /// Puts a value straight into the store (what another device or an old version wrote).
    void SetStored(const std::string& key, std::string value);
    /// Every update request, successful or not, in arrival order.
    const std::vector<UpdateRequest>& Updates() const { return updates_; }
    /// Number of GetUserData requests.
    int Reads() const { return reads_; }

private:
    std::optional<UserData> data_;
    std::map<std::string, UserDataPermission> permissions_;
    std::vector<UpdateRequest> updates_;
    int reads_ = 0;
};

}  // namespace luvora
