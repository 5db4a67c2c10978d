// The game's view of the backend service: login state and the player's per-player data.
#pragma once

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

/// A backend client. Requests return at once; exactly one of the two replies follows later, on
/// the main thread (posted to the engine's main-thread queue, so no reply runs inside the call
/// that made the request). A failure reply carries the service's error report.
class Backend {
public:
    using SuccessHandler = std::function<void()>;
    using FailureHandler = std::function<void(const std::string& report)>;
    using UserDataHandler = std::function<void(const std::optional<UserData>& data)>;

    virtual ~Backend() = default;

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

private:
    static inline thread_local Backend* current_ = nullptr;
};

}  // namespace luvora
