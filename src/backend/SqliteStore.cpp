// SQLite store: WAL journal, prepared statements cached per connection, versioned migrations.
#include "backend/SqliteStore.h"

#include <sqlite3.h>

#include <string_view>
#include <unordered_map>

#include "backend/Migrations.h"
#include "backend/Random.h"

namespace luvora::backend {
namespace {

// Each entry moves the schema from version (index) to (index + 1). Never edit a shipped entry:
// add a new one.
const std::vector<std::string> kSqliteMigrations = {
    R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  custom_id_hash TEXT NOT NULL UNIQUE,
  display_name TEXT,
  display_name_key TEXT UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_player ON sessions(player_id);
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE player_data (
  player_id TEXT NOT NULL REFERENCES players(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public INTEGER NOT NULL,
  PRIMARY KEY (player_id, key)
);
)sql"};

// Thrown inside UpdateData's transaction to force a rollback, and caught there, so callers get a
// DataResult instead.
struct TooManyKeysError {};

// Call it straight after the failing SQLite call: sqlite3_errmsg describes the connection's most
// recent error, so another call in between could replace the text.
[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite: " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

/// One prepared statement in use; resets and clears its bindings when done.
class SqliteStatement {
public:
    // Borrows the statement from the connection's cache, which finalizes it later. This object
    // must therefore not outlive the connection.
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    // A copy would reset the shared statement a second time, perhaps in the middle of its next
    // use.
    SqliteStatement(const SqliteStatement&) = delete;
    ~SqliteStatement() {
        // Until it is reset, a SELECT that stopped early keeps its read snapshot open, and an
        // unfinished write blocks COMMIT. Reset leaves the bindings in place, so they are cleared
        // separately. Its return code only repeats the last step's error, which Step or Run has
        // already handled.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    // Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be
    // bound. Returning the statement lets calls be chained.
    SqliteStatement& Bind(int index, std::string_view text) {
        if (sqlite3_bind_text(statement_, index, text.data(), int(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(db_, "bind");
        return *this;
    }
    SqliteStatement& Bind(int index, std::int64_t value) {
        if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
        return *this;
    }
    /// Steps once; true while a row is available.
    bool Step() {
        int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    /// Runs to completion; returns false on a constraint violation (e.g. a taken unique name).
    bool Run() {
        // One step is enough for the writes that use this, as they return no rows. A constraint
        // failure undoes that statement alone and leaves the surrounding transaction open, so the
        // caller can try again or go on.
        int result = sqlite3_step(statement_);
        if (result == SQLITE_DONE || result == SQLITE_ROW) return true;
        // The low byte is the primary code, so extended codes match too: SQLITE_CONSTRAINT_UNIQUE
        // is 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT.
        if ((result & 0xFF) == SQLITE_CONSTRAINT) return false;
        Fail(db_, "step");
    }
    std::string Text(int column) const {
        // Fetch the text before its byte count, since the first call may convert the value and the
        // count refers to the converted form. NULL becomes an empty string, and using the length
        // keeps embedded zero bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

// One SQLite handle with its settings, its statement cache and the transaction wrapper. The
// store's methods borrow one from the pool, prepare statements on it and, when writing, run them
// inside Transaction while holding the store's write mutex.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        // NOMUTEX turns off SQLite's own locking of the handle, so a connection must be used by
        // one thread at a time; borrowing from the pool is what provides that.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed. Copy the message first, as closing frees it. Closing a null handle does
            // nothing.
            std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("sqlite: cannot open " + path + ": " + reason);
        }
        // Waits up to 5000 ms for a lock held by another connection or process before reporting
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
        // WAL lets readers run beside the writer; NORMAL syncs at checkpoints, so a killed
        // process loses no committed transaction (only a power loss could lose the last ones).
        Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }
    SqliteConnection(const SqliteConnection&) = delete;
    ~SqliteConnection() {
        // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized
        // ones.
        for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }

    void Execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string reason = error ? error : "unknown error";
            sqlite3_free(error);
            throw StoreError("sqlite: " + reason);
        }
    }

    /// The cached statement for `sql` (a string literal: cached by its address).
    SqliteStatement Prepare(const char* sql) {
        // The key is the pointer, not the text, so `sql` must stay valid and unchanged for the
        // life of the connection. A string built at run time could reuse an address and fetch the
        // wrong statement. Two live uses of one literal would also share one statement, so let the
        // first go out of scope before preparing it again.
        auto found = statements_.find(sql);
        if (found == statements_.end()) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
                Fail(db_, "prepare");
            found = statements_.emplace(sql, statement).first;
        }
        return SqliteStatement(db_, found->second);
    }

    /// Runs `work` in one transaction; rolls back when it throws.
    template <typename Work>
    auto Transaction(Work&& work) {
        // Takes the write lock at once. A transaction that began by reading could fail when it
        // later tried to write, if another connection had committed in between.
        Execute("BEGIN IMMEDIATE");
        try {
            // A void result can't be stored in a variable, so that case needs its own branch. In
            // both, the statements local to `work` are destroyed, and so reset, before COMMIT
            // runs.
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                Execute("COMMIT");
            } else {
                auto result = work();
                Execute("COMMIT");
                return result;
            }
        } catch (...) {
            // Called directly, not through Execute, because SQLite may have rolled back already
            // and the resulting error must not replace the exception being rethrown. A failed
            // COMMIT also ends up here.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

private:
    sqlite3* db_ = nullptr;
    // Keyed by the literal's address; the connection owns the statements.
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Brings the schema up to date on one connection, picks up the sequence counter from the stored
// rows, then builds the pool around that same connection.
SqliteStore::SqliteStore(const std::string& path, std::size_t poolSize) : path_(path) {
    // SQLite takes an empty name as a private temporary database, so each pooled connection would
    // get its own.
    if (path.empty()) throw StoreError("sqlite: the URL names no file (sqlite:PATH)");
    // The first connection migrates before the others open, so they see the final schema.
    auto first = std::make_unique<SqliteConnection>(path);
    auto* migrator = first.get();
    std::unique_ptr<SqliteConnection> pending = std::move(first);
    {
        std::lock_guard lock(writeMutex_);
        // The version table, the migrations and their version rows commit together, so a failure
        // part way leaves the earlier schema. BEGIN IMMEDIATE also makes a second process starting
        // on the same file wait, then read the version the first one wrote.
        migrator->Transaction([&] {
            migrator->Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
            std::int64_t version = 0;
            {
                // The inner braces reset this SELECT before the migrations change the schema.
                auto select = migrator->Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
                if (select.Step()) version = select.Int(0);
            }
            CheckSchemaVersion(version, kSqliteMigrations.size());
            // A new file has version 0, so entry 0 runs and version 1 is recorded; the next start
            // reads 1 and skips the loop.
            for (std::size_t next = std::size_t(version); next < kSqliteMigrations.size(); ++next) {
                migrator->Execute(kSqliteMigrations[next].c_str());
                migrator->Prepare("INSERT INTO schema_version (version) VALUES (?)")
                    .Bind(1, std::int64_t(next + 1))
                    .Run();
            }
        });
        // Sequence numbers go on after the highest stored one, so ties keep their order across
        // restarts: a maximum of 41 gives 42 next, and an empty table gives 1.
        auto maxSeq = migrator->Prepare("SELECT COALESCE(MAX(seq), 0) FROM statistics");
        if (maxSeq.Step()) nextSeq_ = maxSeq.Int(0) + 1;
    }
    pool_ = std::make_unique<ConnectionPool<SqliteConnection>>(
        std::max<std::size_t>(poolSize, 1), [this, &pending]() -> std::unique_ptr<SqliteConnection> {
            // The first call hands over the connection that ran the migrations; later calls open
            // new ones.
            if (pending) return std::move(pending);
            return std::make_unique<SqliteConnection>(path_);
        });
}

SqliteStore::~SqliteStore() = default;

// Returning players are found by a plain read that skips the write mutex. Only a first login goes
// on to the locked path, where the lookup is repeated before inserting.
std::optional<LoginRecord> SqliteStore::FindOrCreatePlayer(const std::string& customIdHash, bool create) {
    auto connection = pool_->Borrow();
    {
        auto select = connection->Prepare("SELECT id FROM players WHERE custom_id_hash = ?");
        select.Bind(1, customIdHash);
        if (select.Step()) return LoginRecord{select.Text(0), false};
    }
    if (!create) return std::nullopt;
    // Writers borrow their connection first and lock second, here and in the methods below.
    // Whoever holds the mutex thus already has a connection and never waits for the pool while
    // others wait for the mutex. Keep this order in new methods.
    std::lock_guard lock(writeMutex_);
    return connection->Transaction([&]() -> std::optional<LoginRecord> {
        // Another login of the same id may have created it while this one waited for the lock.
        auto select = connection->Prepare("SELECT id FROM players WHERE custom_id_hash = ?");
        select.Bind(1, customIdHash);
        if (select.Step()) return LoginRecord{select.Text(0), false};
        // 64 random bits: a collision is unlikely but would only cost another draw.
        for (;;) {
            std::string id = NewPlayerId();
            auto insert =
                connection->Prepare("INSERT INTO players (id, custom_id_hash, created_at) VALUES (?, ?, ?)");
            // The hash was just found absent inside this transaction, so a constraint failure here
            // means the id is in use, and the loop draws another.
            if (insert.Bind(1, id).Bind(2, customIdHash).Bind(3, std::int64_t(time(nullptr))).Run()) {
                return LoginRecord{id, true};
            }
        }
    });
}

bool SqliteStore::PlayerExists(const std::string& playerId) {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare("SELECT 1 FROM players WHERE id = ?");
    select.Bind(1, playerId);
    return select.Step();
}

// Each login also clears the same player's expired sessions, so old rows don't pile up for someone
// who keeps coming back. Other players' rows are left alone.
void SqliteStore::SaveSession(const std::string& ticketHash, const std::string& playerId,
                              std::int64_t expiresAt, std::int64_t now) {
    auto connection = pool_->Borrow();
    std::lock_guard lock(writeMutex_);
    connection->Transaction([&] {
        // `<=` matches Sessions::Check, which treats a ticket as expired from the second
        // `expiresAt` is reached.
        connection->Prepare("DELETE FROM sessions WHERE player_id = ? AND expires_at <= ?")
            .Bind(1, playerId)
            .Bind(2, now)
            .Run();
        connection->Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)")
            .Bind(1, ticketHash)
            .Bind(2, playerId)
            .Bind(3, expiresAt)
            .Run();
    });
}

// Expired sessions are returned as well; comparing `expiresAt` with the clock is left to the
// caller.
std::optional<SessionRecord> SqliteStore::FindSession(const std::string& ticketHash) {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?");
    select.Bind(1, ticketHash);
    if (!select.Step()) return std::nullopt;
    return SessionRecord{select.Text(0), select.Int(1)};
}

// Uniqueness is judged on `key`, while `name` is stored as given for display. The lookup and the
// update share a transaction, so no other writer can claim the key between them.
NameResult SqliteStore::SetDisplayName(const std::string& playerId, const std::string& name,
                                       const std::string& key) {
    auto connection = pool_->Borrow();
    std::lock_guard lock(writeMutex_);
    return connection->Transaction([&] {
        auto taken = connection->Prepare("SELECT id FROM players WHERE display_name_key = ?");
        taken.Bind(1, key);
        // A match on the player's own row is no conflict, so a player can set a new spelling that
        // has the same key.
        if (taken.Step() && taken.Text(0) != playerId) return NameResult::Taken;
        auto update =
            connection->Prepare("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?");
        update.Bind(1, name).Bind(2, key).Bind(3, playerId);
        // The UNIQUE constraint on display_name_key backs up the lookup; a violation is reported
        // as Taken too.
        return update.Run() ? NameResult::Set : NameResult::Taken;
    });
}

// Stores the values that beat the current ones and returns just those, each with its sequence
// number. All values commit together, and they are handled in order, so a name given twice is
// compared with the value stored a moment before.
std::vector<StatisticChange> SqliteStore::RaiseStatistics(
    const std::string& playerId, const std::vector<std::pair<std::string, std::int32_t>>& values) {
    auto connection = pool_->Borrow();
    std::lock_guard lock(writeMutex_);
    return connection->Transaction([&] {
        std::vector<StatisticChange> raised;
        for (const auto& [name, value] : values) {
            // Read under the write mutex and used up only when a row changes. Numbers therefore
            // follow the order of accepted changes, which decides ties. A rollback doesn't wind
            // the counter back, so gaps can occur.
            std::int64_t seq = nextSeq_;
            auto upsert = connection->Prepare(
                "INSERT INTO statistics (player_id, name, value, seq) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq "
                "WHERE excluded.value > statistics.value RETURNING seq");
            upsert.Bind(1, playerId).Bind(2, name).Bind(3, std::int64_t(value)).Bind(4, seq);
            // RETURNING yields a row only if something was written. With 50 stored, 40 and 50 fail
            // the WHERE clause and give no row, while 60 updates and gives one. A first value
            // inserts and also gives one.
            if (upsert.Step()) {
                raised.push_back({name, playerId, value, seq});
                ++nextSeq_;
            }
        }
        return raised;
    });
}

// The second parameter switches the filter: 1 makes the OR true for every row, 0 leaves the public
// ones. An unknown player gives an empty map.
PlayerData SqliteStore::GetData(const std::string& playerId, bool includePrivate) {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare(
        "SELECT key, value, is_public FROM player_data WHERE player_id = ? AND (is_public = 1 OR ? = 1)");
    select.Bind(1, playerId).Bind(2, std::int64_t(includePrivate ? 1 : 0));
    PlayerData data;
    while (select.Step()) data[select.Text(0)] = DataEntry{select.Text(1), select.Int(2) != 0};
    return data;
}

// Applies removals, then sets, then counts, all or nothing. A key in both lists ends up set, and
// keys removed here make room for new ones: at a limit of 10, a player with 10 keys can swap one
// for another.
DataResult SqliteStore::UpdateData(const std::string& playerId, const std::map<std::string, std::string>& set,
                                   const std::vector<std::string>& remove, bool isPublic,
                                   std::size_t maxKeys) {
    auto connection = pool_->Borrow();
    std::lock_guard lock(writeMutex_);
    // The try surrounds the whole Transaction call, so the rollback is finished by the time
    // TooManyKeys is returned.
    try {
        return connection->Transaction([&] {
            for (const std::string& key : remove) {
                connection->Prepare("DELETE FROM player_data WHERE player_id = ? AND key = ?")
                    .Bind(1, playerId)
                    .Bind(2, key)
                    .Run();
            }
            // An existing key takes the new visibility as well as the new value, so this call can
            // turn a private entry public or the reverse.
            for (const auto& [key, value] : set) {
                connection
                    ->Prepare(
                        "INSERT INTO player_data (player_id, key, value, is_public) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, "
                        "is_public = excluded.is_public")
                    .Bind(1, playerId)
                    .Bind(2, key)
                    .Bind(3, value)
                    .Bind(4, std::int64_t(isPublic ? 1 : 0))
                    .Run();
            }
            auto count = connection->Prepare("SELECT COUNT(*) FROM player_data WHERE player_id = ?");
            count.Bind(1, playerId);
            // Counting the rows after the writes avoids working out which keys were new. Exactly
            // `maxKeys` is accepted.
            if (count.Step() && std::size_t(count.Int(0)) > maxKeys) {
                throw TooManyKeysError();  // rolls the transaction back
            }
            return DataResult::Updated;
        });
    } catch (const TooManyKeysError&) {
        return DataResult::TooManyKeys;
    }
}

// Rows are passed on as they are read instead of being collected first, so the connection stays
// borrowed and the read open until the last `visit` returns. Rows come in no set order.
void SqliteStore::LoadStatistics(const std::function<void(const StatisticChange&)>& visit) {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare("SELECT name, player_id, value, seq FROM statistics");
    while (select.Step()) visit({select.Text(0), select.Text(1), std::int32_t(select.Int(2)), select.Int(3)});
}

// Players who never chose a name have NULL there and are skipped. As above, the connection is held
// during the visits.
void SqliteStore::LoadDisplayNames(
    const std::function<void(const std::string& playerId, const std::string& name)>& visit) {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare("SELECT id, display_name FROM players WHERE display_name IS NOT NULL");
    while (select.Step()) visit(select.Text(0), select.Text(1));
}

std::int64_t SqliteStore::CountPlayers() {
    auto connection = pool_->Borrow();
    auto select = connection->Prepare("SELECT COUNT(*) FROM players");
    return select.Step() ? select.Int(0) : 0;
}

// A StoreError, whether from borrowing or from the query, becomes false; other exceptions pass
// through.
bool SqliteStore::Ping() {
    try {
        auto connection = pool_->Borrow();
        auto select = connection->Prepare("SELECT 1");
        return select.Step();
    } catch (const StoreError&) {
        return false;
    }
}

// The whole batch is one transaction, which spares a commit for each row and lets no reader see
// half a batch.
void SqliteStore::InsertSeedPlayers(const std::vector<SeedPlayer>& players) {
    auto connection = pool_->Borrow();
    std::lock_guard lock(writeMutex_);
    connection->Transaction([&] {
        for (const SeedPlayer& player : players) {
            connection
                ->Prepare(
                    "INSERT INTO players (id, custom_id_hash, display_name, display_name_key, created_at) "
                    "VALUES (?, ?, ?, ?, ?)")
                .Bind(1, player.playerId)
                .Bind(2, player.customIdHash)
                .Bind(3, player.displayName)
                .Bind(4, player.displayNameKey)
                .Bind(5, std::int64_t(time(nullptr)))
                .Run();
            // These are plain inserts, as the players are new, so each row takes a number without
            // the comparison RaiseStatistics makes. Among equal values, the player earlier in the
            // batch ranks higher.
            for (const auto& [name, value] : player.statistics) {
                connection
                    ->Prepare("INSERT INTO statistics (player_id, name, value, seq) VALUES (?, ?, ?, ?)")
                    .Bind(1, player.playerId)
                    .Bind(2, name)
                    .Bind(3, std::int64_t(value))
                    .Bind(4, std::int64_t(nextSeq_++))
                    .Run();
            }
            for (const auto& [key, entry] : player.data) {
                connection
                    ->Prepare(
                        "INSERT INTO player_data (player_id, key, value, is_public) VALUES (?, ?, ?, ?)")
                    .Bind(1, player.playerId)
                    .Bind(2, key)
                    .Bind(3, entry.value)
                    .Bind(4, std::int64_t(entry.isPublic ? 1 : 0))
                    .Run();
            }
        }
    });
}

}  // namespace luvora::backend
