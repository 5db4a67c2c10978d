// The shared store: PostgreSQL through libpqxx, for several server instances on one database.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "backend/ConnectionPool.h"
#include "backend/Store.h"

namespace luvora::backend {

class PostgresConnection;

/// A pool of connections with prepared statements; every write is one transaction, and each
/// accepted statistic or name change is announced with NOTIFY so other instances can follow.
class PostgresStore : public Store {
public:
    /// Connects, migrates (under an advisory lock, so instances starting together agree) and
    /// prepares the statements; throws StoreError.
    PostgresStore(const std::string& url, std::size_t poolSize);
    ~PostgresStore() override;

    std::optional<LoginRecord> FindOrCreatePlayer(const std::string& customIdHash, bool create) override;
    bool PlayerExists(const std::string& playerId) override;
    void SaveSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt,
                     std::int64_t now) override;
    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override;
    NameResult SetDisplayName(const std::string& playerId, const std::string& name,
                              const std::string& key) override;
    std::vector<StatisticChange> RaiseStatistics(
        const std::string& playerId,
        const std::vector<std::pair<std::string, std::int32_t>>& values) override;
    PlayerData GetData(const std::string& playerId, bool includePrivate) override;
    DataResult UpdateData(const std::string& playerId, const std::map<std::string, std::string>& set,
                          const std::vector<std::string>& remove, bool isPublic,
                          std::size_t maxKeys) override;
    void LoadStatistics(const std::function<void(const StatisticChange&)>& visit) override;
    void LoadDisplayNames(
        const std::function<void(const std::string& playerId, const std::string& name)>& visit) override;
    std::int64_t CountPlayers() override;
    bool Ping() override;
    void InsertSeedPlayers(const std::vector<SeedPlayer>& players) override;

    void WatchChanges(ChangeHandler handler) override;
    void StopWatching() override;

    /// The NOTIFY channel the instances share.
    static constexpr const char* kChangeChannel = "luvora_changes";

private:
    template <typename Work>
    auto InTransaction(Work&& work);
    void Replay(const ChangeHandler& handler);

    std::string url_;
    std::unique_ptr<ConnectionPool<PostgresConnection>> pool_;
    std::atomic<bool> watching_{false};
    std::thread listener_;
};

}  // namespace luvora::backend
