// PostgreSQL store: prepared statements on pooled connections, NOTIFY for other instances.
#include "backend/PostgresStore.h"

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <chrono>
#include <cstdio>

#include "backend/Migrations.h"
#include "backend/Random.h"

namespace luvora::backend {
namespace {

// Each entry moves the schema from version (index) to (index + 1). Never edit a shipped entry.
const std::vector<std::string> kPostgresMigrations = {
    R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  custom_id_hash TEXT NOT NULL UNIQUE,
  display_name TEXT,
  display_name_key TEXT UNIQUE,
  created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_by_player ON sessions(player_id);
CREATE SEQUENCE statistic_seq;
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE player_data (
  player_id TEXT NOT NULL REFERENCES players(id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public BOOLEAN NOT NULL,
  PRIMARY KEY (player_id, key)
);
)sql"};

// Statements by name; every value reaches the server as a parameter, never inside SQL text.
const std::pair<const char*, const char*> kStatements[] = {
    {"find_player", "SELECT id FROM players WHERE custom_id_hash = $1"},
    {"create_player",
     "INSERT INTO players (id, custom_id_hash, created_at) VALUES ($1, $2, $3) "
     "ON CONFLICT (custom_id_hash) DO NOTHING RETURNING id"},
    {"player_exists", "SELECT 1 FROM players WHERE id = $1"},
    {"drop_expired_sessions", "DELETE FROM sessions WHERE player_id = $1 AND expires_at <= $2"},
    {"save_session", "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)"},
    {"find_session", "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1"},
    {"name_owner", "SELECT id FROM players WHERE display_name_key = $1"},
    {"set_name", "UPDATE players SET display_name = $1, display_name_key = $2 WHERE id = $3"},
    {"raise_statistic",
     "INSERT INTO statistics (player_id, name, value, seq) VALUES ($1, $2, $3, nextval('statistic_seq')) "
     "ON CONFLICT (player_id, name) DO UPDATE SET value = EXCLUDED.value, seq = EXCLUDED.seq "
     "WHERE EXCLUDED.value > statistics.value RETURNING seq"},
    {"insert_statistic",
     "INSERT INTO statistics (player_id, name, value, seq) VALUES ($1, $2, $3, nextval('statistic_seq'))"},
    {"notify", "SELECT pg_notify('luvora_changes', $1)"},
    {"get_data", "SELECT key, value, is_public FROM player_data WHERE player_id = $1 AND (is_public OR $2)"},
    {"remove_data", "DELETE FROM player_data WHERE player_id = $1 AND key = $2"},
    {"set_data",
     "INSERT INTO player_data (player_id, key, value, is_public) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (player_id, key) DO UPDATE SET value = EXCLUDED.value, is_public = EXCLUDED.is_public"},
    {"count_data", "SELECT COUNT(*) FROM player_data WHERE player_id = $1"},
    {"seed_player",
     "INSERT INTO players (id, custom_id_hash, display_name, display_name_key, created_at) "
     "VALUES ($1, $2, $3, $4, $5)"},
};

// Thrown inside UpdateData's transaction to leave it without a commit. It is no pqxx::failure, so
// InTransaction's handlers let it through unchanged.
struct TooManyKeysError {};

}  // namespace

// A prepared statement belongs to the connection that prepared it, so each pooled connection,
// including one opened to replace a broken one, prepares the whole list when it is built.
class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& url) : connection(url) {
        for (const auto& [name, sql] : kStatements) connection.prepare(name, sql);
    }
    pqxx::connection connection;
};

PostgresStore::PostgresStore(const std::string& url, std::size_t poolSize) : url_(url) {
    try {
        pqxx::connection migrator(url);
        pqxx::work transaction(migrator);
        // One instance migrates at a time; the others wait here and then see the new version.
        transaction.exec("SELECT pg_advisory_xact_lock(7315001)");
        transaction.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // One row is added per migration, so the highest is the current version; a new database
        // has none and counts as 0.
        auto version =
            transaction.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<std::int64_t>();
        CheckSchemaVersion(version, kPostgresMigrations.size());
        // Stored version v means entries 0 to v-1 have run, so the loop starts at index v. With
        // one entry, version 0 runs entry 0 and records 1, and version 1 runs nothing.
        for (std::size_t next = std::size_t(version); next < kPostgresMigrations.size(); ++next) {
            transaction.exec(kPostgresMigrations[next]);
            transaction.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(next + 1) +
                             ")");
        }
        // PostgreSQL runs schema changes inside transactions, so a failing migration leaves
        // neither half its tables nor a version row. The commit also releases the advisory lock.
        transaction.commit();
        // Comes after the commit because the prepared statements name the tables just created. A
        // size of 0 is raised to 1, since Borrow on a pool of none would wait forever.
        pool_ = std::make_unique<ConnectionPool<PostgresConnection>>(
            std::max<std::size_t>(poolSize, 1),
            [this] { return std::make_unique<PostgresConnection>(url_); });
    } catch (const pqxx::failure& error) {
        throw StoreError(std::string("postgresql: ") + error.what());
    }
}

// The listener thread uses url_, watching_ and the pool, so it has to end before the members are
// destroyed.
PostgresStore::~PostgresStore() {
    StopWatching();
}

// Runs work in one transaction on a borrowed connection and commits when it returns. If it throws,
// the transaction is destroyed uncommitted and rolls back. The lease sits outside the try, so the
// handlers can still discard its connection, and by then the transaction that refers to it is
// gone.
template <typename Work>
auto PostgresStore::InTransaction(Work&& work) {
    auto lease = pool_->Borrow();
    try {
        pqxx::work transaction(lease->connection);
        if constexpr (std::is_void_v<decltype(work(transaction))>) {
            work(transaction);
            transaction.commit();
        } else {
            auto result = work(transaction);
            transaction.commit();
            return result;
        }
    } catch (const pqxx::broken_connection& error) {
        // broken_connection derives from pqxx::failure, so this handler has to come first. After
        // Discard, a later borrower gets a new connection.
        lease.Discard();
        throw StoreError(std::string("postgresql: connection lost: ") + error.what());
    } catch (const pqxx::failure& error) {
        // A refused statement leaves the connection usable, so it goes back to the pool unless it
        // has closed.
        if (!lease->connection.is_open()) lease.Discard();
        throw StoreError(std::string("postgresql: ") + error.what());
    }
}

std::optional<LoginRecord> PostgresStore::FindOrCreatePlayer(const std::string& customIdHash, bool create) {
    return InTransaction([&](pqxx::work& transaction) -> std::optional<LoginRecord> {
        // Loops because an insert that meets an existing hash returns no row. If logins A and B
        // both find nothing and A commits first, B's insert yields nothing and its second look
        // finds A's row, reported with false as not created here.
        for (;;) {
            auto found = transaction.exec_prepared("find_player", customIdHash);
            if (!found.empty()) return LoginRecord{found[0][0].as<std::string>(), false};
            if (!create) return std::nullopt;
            // A concurrent login of the same id wins the insert; this one then finds its row. A
            // (64-bit) id collision would fail loudly on the primary key, not merge accounts.
            auto created = transaction.exec_prepared("create_player", NewPlayerId(), customIdHash,
                                                     std::int64_t(time(nullptr)));
            if (!created.empty()) return LoginRecord{created[0][0].as<std::string>(), true};
        }
    });
}

bool PostgresStore::PlayerExists(const std::string& playerId) {
    return InTransaction([&](pqxx::work& transaction) {
        return !transaction.exec_prepared("player_exists", playerId).empty();
    });
}

void PostgresStore::SaveSession(const std::string& ticketHash, const std::string& playerId,
                                std::int64_t expiresAt, std::int64_t now) {
    InTransaction([&](pqxx::work& transaction) {
        // Clears this player's sessions with expires_at at or before `now`, so old rows do not
        // pile up; sessions still running are kept.
        transaction.exec_prepared("drop_expired_sessions", playerId, now);
        transaction.exec_prepared("save_session", ticketHash, playerId, expiresAt);
    });
}

std::optional<SessionRecord> PostgresStore::FindSession(const std::string& ticketHash) {
    return InTransaction([&](pqxx::work& transaction) -> std::optional<SessionRecord> {
        auto found = transaction.exec_prepared("find_session", ticketHash);
        if (found.empty()) return std::nullopt;
        // The expiry is handed on without a check against the clock: a row past its time is still
        // returned until a later SaveSession for that player drops it.
        return SessionRecord{found[0][0].as<std::string>(), found[0][1].as<std::int64_t>()};
    });
}

NameResult PostgresStore::SetDisplayName(const std::string& playerId, const std::string& name,
                                         const std::string& key) {
    // The driver's error is a StoreError by the time it gets here, so a clash is recognised by its
    // text: PostgreSQL names the constraint players_display_name_key_key, which contains the
    // column name searched for below.
    try {
        return InTransaction([&](pqxx::work& transaction) {
            auto owner = transaction.exec_prepared("name_owner", key);
            // A player who already owns the key may set it again, for instance to change how the
            // name is written.
            if (!owner.empty() && owner[0][0].as<std::string>() != playerId) return NameResult::Taken;
            auto updated = transaction.exec_prepared("set_name", name, key, playerId);
            if (updated.affected_rows() == 0) return NameResult::NoSuchPlayer;
            // PostgreSQL delivers a notification only at commit, so listeners hear of the name
            // only if the update went through.
            nlohmann::json change = {{"kind", "name"}, {"player", playerId}, {"name", name}};
            transaction.exec_prepared("notify", change.dump());
            return NameResult::Set;
        });
    } catch (const StoreError& error) {
        // Two players taking the same free name at once: the unique index refuses the later.
        if (std::string(error.what()).find("display_name_key") != std::string::npos) return NameResult::Taken;
        throw;
    }
}

std::vector<StatisticChange> PostgresStore::RaiseStatistics(
    const std::string& playerId, const std::vector<std::pair<std::string, std::int32_t>>& values) {
    auto raised = InTransaction([&](pqxx::work& transaction) {
        std::vector<StatisticChange> changes;
        for (const auto& [name, value] : values) {
            // A row comes back only when the value is new or higher. With 50 stored, 40 and 50
            // return nothing and leave the row alone, while 60 is stored with a new seq. The
            // sequence also advances for refused values, so seq has gaps.
            auto row = transaction.exec_prepared("raise_statistic", playerId, name, value);
            if (!row.empty()) changes.push_back({name, playerId, value, row[0][0].as<std::int64_t>()});
        }
        return changes;
    });
    // Notes go out after the commit, in a transaction of their own: a NOTIFY holds a global lock
    // through its transaction's commit, so inside the write it would serialise every commit's
    // disk flush. Should this instance die in between, the others catch up when they reconnect.
    if (!raised.empty()) {
        InTransaction([&](pqxx::work& transaction) {
            for (const StatisticChange& change : raised) {
                nlohmann::json note = {{"kind", "statistic"},
                                       {"name", change.name},
                                       {"player", playerId},
                                       {"value", change.value},
                                       {"seq", change.seq}};
                transaction.exec_prepared("notify", note.dump());
            }
        });
    }
    return raised;
}

PlayerData PostgresStore::GetData(const std::string& playerId, bool includePrivate) {
    return InTransaction([&](pqxx::work& transaction) {
        PlayerData data;
        for (const auto& row : transaction.exec_prepared("get_data", playerId, includePrivate)) {
            data[row[0].as<std::string>()] = DataEntry{row[1].as<std::string>(), row[2].as<bool>()};
        }
        return data;
    });
}

DataResult PostgresStore::UpdateData(const std::string& playerId,
                                     const std::map<std::string, std::string>& set,
                                     const std::vector<std::string>& remove, bool isPublic,
                                     std::size_t maxKeys) {
    try {
        return InTransaction([&](pqxx::work& transaction) {
            // Removals come first, so a key in both lists ends up set.
            for (const std::string& key : remove) transaction.exec_prepared("remove_data", playerId, key);
            for (const auto& [key, value] : set) {
                transaction.exec_prepared("set_data", playerId, key, value, isPublic);
            }
            // Counted after both steps, so removals make room: with maxKeys 10 and 10 stored,
            // removing one and adding one passes, while removing none and adding one gives 11 and
            // undoes the whole update. Overwriting a key adds nothing.
            auto count = transaction.exec_prepared("count_data", playerId)[0][0].as<std::int64_t>();
            if (std::size_t(count) > maxKeys) throw TooManyKeysError();  // the transaction aborts
            return DataResult::Updated;
        });
    } catch (const TooManyKeysError&) {
        return DataResult::TooManyKeys;
    }
}

// visit runs while the transaction is open and its connection is on loan. It must not call back
// into the store, which would borrow a second connection and wait forever on a pool of one.
void PostgresStore::LoadStatistics(const std::function<void(const StatisticChange&)>& visit) {
    InTransaction([&](pqxx::work& transaction) {
        for (const auto& row : transaction.exec("SELECT name, player_id, value, seq FROM statistics")) {
            visit({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::int32_t>(),
                   row[3].as<std::int64_t>()});
        }
    });
}

void PostgresStore::LoadDisplayNames(
    const std::function<void(const std::string& playerId, const std::string& name)>& visit) {
    InTransaction([&](pqxx::work& transaction) {
        for (const auto& row :
             transaction.exec("SELECT id, display_name FROM players WHERE display_name IS NOT NULL")) {
            visit(row[0].as<std::string>(), row[1].as<std::string>());
        }
    });
}

std::int64_t PostgresStore::CountPlayers() {
    return InTransaction([&](pqxx::work& transaction) {
        return transaction.exec("SELECT COUNT(*) FROM players")[0][0].as<std::int64_t>();
    });
}

bool PostgresStore::Ping() {
    try {
        return InTransaction([&](pqxx::work& transaction) { return !transaction.exec("SELECT 1").empty(); });
    } catch (const StoreError&) {
        return false;
    }
}

// One transaction covers the list, so a clash with an existing player or a repeated statistic
// leaves none of it stored. No notes are sent to listeners.
void PostgresStore::InsertSeedPlayers(const std::vector<SeedPlayer>& players) {
    InTransaction([&](pqxx::work& transaction) {
        for (const SeedPlayer& player : players) {
            // The player's row goes first because statistics and player_data refer to it by
            // foreign key.
            transaction.exec_prepared("seed_player", player.playerId, player.customIdHash, player.displayName,
                                      player.displayNameKey, std::int64_t(time(nullptr)));
            for (const auto& [name, value] : player.statistics) {
                transaction.exec_prepared("insert_statistic", player.playerId, name, value);
            }
            for (const auto& [key, entry] : player.data) {
                transaction.exec_prepared("set_data", player.playerId, key, entry.value, entry.isPublic);
            }
        }
    });
}

namespace {

// Turns a notification into a StoreChange for the handler. The base class registers with the
// connection on construction and unregisters on destruction, so it must be destroyed before that
// connection; the handler is held by reference and has to outlive it.
class ChangeReceiver : public pqxx::notification_receiver {
public:
    ChangeReceiver(pqxx::connection_base& connection, ChangeHandler& handler)
        : pqxx::notification_receiver(connection, PostgresStore::kChangeChannel), handler_(handler) {}

    // The sender's process id is ignored, so notes from this instance's own writes arrive here too
    // and the handler must tolerate repeats.
    void operator()(const std::string& payload, int) override {
        auto note = nlohmann::json::parse(payload, nullptr, false);
        if (note.is_discarded() || !note.is_object()) return;
        try {
            StoreChange change;
            if (note.value("kind", "") == "statistic") {
                change.kind = StoreChange::Kind::Statistic;
                change.statistic = {note.at("name").get<std::string>(), note.at("player").get<std::string>(),
                                    note.at("value").get<std::int32_t>(), note.at("seq").get<std::int64_t>()};
            } else if (note.value("kind", "") == "name") {
                change.kind = StoreChange::Kind::DisplayName;
                change.playerId = note.at("player").get<std::string>();
                change.displayName = note.at("name").get<std::string>();
            } else {
                return;
            }
            handler_(change);
        } catch (const nlohmann::json::exception&) {
            // A note from a newer instance with another shape: nothing this one can apply.
        }
    }

private:
    ChangeHandler& handler_;
};

}  // namespace

void PostgresStore::WatchChanges(ChangeHandler handler) {
    // Only one listener may exist: assigning to listener_ while its thread is still joinable would
    // end the process.
    StopWatching();
    // On the heap, so the reference held by the receiver stays valid when the lambda is moved into
    // the thread; the same goes for the connection.
    auto shared = std::make_shared<ChangeHandler>(std::move(handler));
    // LISTEN is issued before this returns, so no change committed afterwards is missed.
    std::unique_ptr<pqxx::connection> connection;
    std::unique_ptr<ChangeReceiver> receiver;
    try {
        connection = std::make_unique<pqxx::connection>(url_);
        receiver = std::make_unique<ChangeReceiver>(*connection, *shared);
    } catch (const pqxx::failure& error) {
        throw StoreError(std::string("postgresql: cannot listen for changes: ") + error.what());
    }
    // Set before the thread starts, or its loop could end at once.
    watching_ = true;
    listener_ = std::thread(
        [this, shared, connection = std::move(connection), receiver = std::move(receiver)]() mutable {
            while (watching_) {
                try {
                    // The connection is null only after a failure; the first pass uses the one
                    // opened above and replays nothing. The new receiver listens before Replay
                    // reads, so a change made meanwhile arrives as a note instead of falling
                    // between the two.
                    if (!connection) {
                        connection = std::make_unique<pqxx::connection>(url_);
                        receiver = std::make_unique<ChangeReceiver>(*connection, *shared);
                        // Notes sent while disconnected are lost: replay the store's state instead
                        // (applying is idempotent, values only rise).
                        Replay(*shared);
                    }
                    while (watching_) connection->await_notification(0, 200000);
                } catch (const std::exception& error) {
                    // The null connection is what makes the next pass reconnect. An error inside
                    // Replay ends here too, so the replay starts over from the beginning.
                    receiver.reset();
                    connection.reset();
                    std::fprintf(stderr, "luvora-backend: change listener: %s; reconnecting\n", error.what());
                    // Pauses about a second, in ten slices of 100 ms, so a stop request is not
                    // held up for the whole time.
                    for (int i = 0; i < 10 && watching_; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            receiver.reset();  // before its connection
        });
}

void PostgresStore::Replay(const ChangeHandler& handler) {
    LoadStatistics([&](const StatisticChange& statistic) {
        StoreChange change;
        change.statistic = statistic;
        handler(change);
    });
    LoadDisplayNames([&](const std::string& playerId, const std::string& name) {
        StoreChange change;
        change.kind = StoreChange::Kind::DisplayName;
        change.playerId = playerId;
        change.displayName = name;
        handler(change);
    });
}

// An idle listener wakes at least every 200000 microseconds to look at watching_, so the join then
// takes about 0.2 s at most. The handler must not call this, because the thread would be joining
// itself. Without a running listener there is nothing to join, so repeated calls do no harm.
void PostgresStore::StopWatching() {
    watching_ = false;
    if (listener_.joinable()) listener_.join();
}

}  // namespace luvora::backend
