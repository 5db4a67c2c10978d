// The game's view of the backend service: login state and the player's per-player data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace luvora {

/// Who may read a per-player data entry besides its owner.
enum class UserDataPermission {
    Private,  ///< the owner only
    Public,   ///< every player (leaderboards read wins and deaths this way)
};

/// Per-player data as the service returns it: keys to text values.
using UserData = std::map<std::string, std::string>;
/// Keys to set, in the order they are sent.
using UserDataEntries = std::vector<std::pair<std::string, std::string>>;

/// What a login answers: the player's backend identifier and whether this login made the account.
struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
};

/// One row of a leaderboard as the service returns it.
struct LeaderboardEntry {
    std::string playerId;
    std::optional<std::string> displayName;  ///< absent until the player sets one
    std::int32_t position = 0;               ///< 0 for first place
    std::int32_t value = 0;                  ///< the statistic's value
};

/// One statistic to post.
struct StatisticUpdate {
    std::string name;
    std::int32_t value = 0;
};

/// A backend client. Requests return at once; exactly one of the two replies follows later, on
/// the main thread (posted to the engine's main-thread queue, so no reply runs inside the call
/// that made the request). A failure reply carries the service's error report.
class Backend {
public:
    using SuccessHandler = std::function<void()>;
    using FailureHandler = std::function<void(const std::string& report)>;
    using UserDataHandler = std::function<void(const std::optional<UserData>& data)>;

    using LoginHandler = std::function<void(const LoginResult& result)>;
    using DisplayNameHandler = std::function<void(const std::string& storedName)>;
    using LeaderboardHandler = std::function<void(const std::vector<LeaderboardEntry>& entries)>;

    virtual ~Backend() = default;

    /// Logs in with a custom identifier (the device's), creating the account when asked and none
    /// exists.
    virtual void LoginWithCustomId(std::string customId, bool createAccount, LoginHandler onSuccess,
                                   FailureHandler onFailure) = 0;
    /// Sets the logged-in player's display name; the reply carries the name now stored.
    virtual void UpdateDisplayName(std::string displayName, DisplayNameHandler onSuccess,
                                   FailureHandler onFailure) = 0;
    virtual void UpdatePlayerStatistics(std::vector<StatisticUpdate> statistics, SuccessHandler onSuccess,
                                        FailureHandler onFailure) = 0;
    /// At most `maxEntries` entries of `statistic` from position `start`, in ranking order.
    virtual void GetLeaderboard(std::string statistic, int start, int maxEntries,
                                LeaderboardHandler onSuccess, FailureHandler onFailure) = 0;
    /// Entries around the logged-in player; for one entry, the player's own.
    virtual void GetLeaderboardAroundPlayer(std::string statistic, int maxEntries,
                                            LeaderboardHandler onSuccess, FailureHandler onFailure) = 0;
    /// Another player's data that its owner made public; absent when there is none.
    virtual void GetPlayerData(std::string playerId, UserDataHandler onSuccess, FailureHandler onFailure) = 0;

    /// Whether the client holds a logged-in session; answered at once.
    virtual bool IsClientLoggedIn() const = 0;

    /// Sets `keysToSet` and removes `keysToRemove` in the logged-in player's data; the entries
    /// touched get `permission`.
    virtual void UpdateUserData(UserDataEntries keysToSet, std::vector<std::string> keysToRemove,
                                UserDataPermission permission, SuccessHandler onSuccess,
                                FailureHandler onFailure) = 0;

    /// All of the logged-in player's own data; the success reply's map is absent when the
    /// player has none stored.
    virtual void GetUserData(UserDataHandler onSuccess, FailureHandler onFailure) = 0;

    /// The client the game talks to, or nullptr (then every player is logged out). Not owned.
    /// Installed per thread: the client of the engine running on it.
    static Backend* Current() { return current_; }
    /// Installs the client (the app at start, tests around a case); nullptr removes it.
    static void SetCurrent(Backend* backend) { current_ = backend; }
    /// Which service the game talks to, for the settings screen ("off", "embedded (...)", a URL).
    static const std::string& Description() { return description_; }
    static void SetDescription(std::string description) { description_ = std::move(description); }

private:
    // Per thread, like the engine that uses it: side-by-side engines each have their own.
    static inline thread_local Backend* current_ = nullptr;
    static inline thread_local std::string description_ = "off";
};

}  // namespace luvora
