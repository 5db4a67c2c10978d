// The storage interface of the service: accounts, sessions, statistics and player data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace luvora::backend {

/// The store cannot answer (connection lost, disk full, a refused schema). Requests answer 503.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoginRecord {
    std::string playerId;
    bool newlyCreated = false;
};

struct SessionRecord {
    std::string playerId;
    std::int64_t expiresAt = 0;  ///< Unix seconds
};

/// One accepted statistic value; `seq` orders who reached a value first (smaller is earlier).
struct StatisticChange {
    std::string name;
    std::string playerId;
    std::int32_t value = 0;
    std::int64_t seq = 0;
};

struct DataEntry {
    std::string value;
    bool isPublic = false;
};
using PlayerData = std::map<std::string, DataEntry>;

enum class NameResult { Set, Taken, NoSuchPlayer };
enum class DataResult { Updated, TooManyKeys };

/// A change another server instance made on a shared database.
struct StoreChange {
    enum class Kind { Statistic, DisplayName } kind = Kind::Statistic;
    StatisticChange statistic;  ///< for Kind::Statistic
    std::string playerId;       ///< for Kind::DisplayName
    std::string displayName;    ///< for Kind::DisplayName
};
using ChangeHandler = std::function<void(const StoreChange&)>;

/// A player for `Store::InsertSeedPlayers`.
struct SeedPlayer {
    std::string playerId;
    std::string customIdHash;
    std::string displayName;
    std::string displayNameKey;
    std::vector<std::pair<std::string, std::int32_t>> statistics;
    PlayerData data;
};

/// Every operation is safe to call from several threads at once and throws StoreError when the
/// store cannot answer. Text is stored and returned byte for byte.
class Store {
public:
    virtual ~Store() = default;

    /// The player whose custom id hashes to `customIdHash`; created only when `create` is true.
    virtual std::optional<LoginRecord> FindOrCreatePlayer(const std::string& customIdHash, bool create) = 0;
    virtual bool PlayerExists(const std::string& playerId) = 0;

    /// Stores a session by its ticket's hash and drops the player's expired ones.
    virtual void SaveSession(const std::string& ticketHash, const std::string& playerId,
                             std::int64_t expiresAt, std::int64_t now) = 0;
    virtual std::optional<SessionRecord> FindSession(const std::string& ticketHash) = 0;

    /// `key` is the case-folded name that must be unique.
    virtual NameResult SetDisplayName(const std::string& playerId, const std::string& name,
                                      const std::string& key) = 0;

    /// Keeps the highest value per statistic; returns the values that raised a statistic.
    virtual std::vector<StatisticChange> RaiseStatistics(
        const std::string& playerId, const std::vector<std::pair<std::string, std::int32_t>>& values) = 0;

    virtual PlayerData GetData(const std::string& playerId, bool includePrivate) = 0;
    /// Sets and removes keys in one transaction; refused when the player would hold more than
    /// `maxKeys` keys.
    virtual DataResult UpdateData(const std::string& playerId, const std::map<std::string, std::string>& set,
                                  const std::vector<std::string>& remove, bool isPublic,
                                  std::size_t maxKeys) = 0;

    /// Every stored statistic value and display name, for the in-process indexes at start.
    virtual void LoadStatistics(const std::function<void(const StatisticChange&)>& visit) = 0;
    virtual void LoadDisplayNames(
        const std::function<void(const std::string& playerId, const std::string& name)>& visit) = 0;

    virtual std::int64_t CountPlayers() = 0;
    virtual bool Ping() = 0;

    /// Fills the store with players in large transactions (the seed command).
    virtual void InsertSeedPlayers(const std::vector<SeedPlayer>& players) = 0;

    /// Delivers changes made by other instances (and this one) on a worker thread, for stores
    /// that several instances can share. The default store has no other writers.
    virtual void WatchChanges(ChangeHandler) {}
    virtual void StopWatching() {}
};

/// Opens `sqlite:PATH` or a `postgresql://` / `postgres://` URL and applies the schema
/// migrations; throws StoreError with a one-line reason (unknown scheme, newer schema, ...).
std::unique_ptr<Store> OpenStore(const std::string& url, std::size_t poolSize);

/// The URL with any password replaced by "***", for logs.
std::string RedactStoreUrl(const std::string& url);

}  // namespace luvora::backend
