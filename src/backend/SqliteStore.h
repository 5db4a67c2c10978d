// The embedded store: one SQLite file in WAL mode.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "backend/ConnectionPool.h"
#include "backend/Store.h"

struct sqlite3;

namespace luvora::backend {

class SqliteConnection;

/// Readers run in parallel on pooled connections; writers take one lock (SQLite allows a single
/// writer, and waiting on a mutex is cheaper than SQLite's busy retries).
class SqliteStore : public Store {
public:
    /// Opens or creates the file and migrates it; throws StoreError.
    SqliteStore(const std::string& path, std::size_t poolSize);
    ~SqliteStore() override;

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

private:
    void Migrate();

    std::string path_;
    std::unique_ptr<ConnectionPool<SqliteConnection>> pool_;
    std::mutex writeMutex_;
    std::atomic<std::int64_t> nextSeq_{1};
};

}  // namespace luvora::backend
