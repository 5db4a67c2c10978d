// Shared helpers of the backend tests: a private server on either store, an HTTP client.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendConfig.h"
#include "backend/BackendServer.h"

namespace luvora::backend::testing {

/// A database of its own on the tests' PostgreSQL server, dropped afterwards.
class PostgresDatabase {
public:
    /// Why PostgreSQL tests cannot run here (empty when they can).
    static std::string Unavailable();
    PostgresDatabase();
    ~PostgresDatabase();
    const std::string& Url() const { return url_; }
    /// The URL of a database by name on the same server.
    static std::string UrlOf(const std::string& database);

private:
    std::string name_;
    std::string url_;
};

/// CI sets LUVORA_REQUIRE_POSTGRES=1: there a missing PostgreSQL fails the tests.
bool PostgresRequired();

/// A fresh store of the named kind ("sqlite" or "postgresql"): a temp file or a new database.
class TestStore {
public:
    explicit TestStore(const std::string& kind);
    ~TestStore();
    const std::string& Url() const { return url_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<PostgresDatabase> postgres_;
    std::string url_;
};

/// Skips the current test when `kind` is postgresql and no server is available.
#define LUVORA_SKIP_WITHOUT_STORE(kind)                                                    \
    do {                                                                                   \
        if (std::string(kind) == "postgresql") {                                           \
            std::string why = ::luvora::backend::testing::PostgresDatabase::Unavailable(); \
            if (!why.empty()) {                                                            \
                if (::luvora::backend::testing::PostgresRequired()) FAIL() << why;         \
                GTEST_SKIP() << why;                                                       \
            }                                                                              \
        }                                                                                  \
    } while (0)

struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;  ///< the body parsed, or null
    std::map<std::string, std::string> headers;
    std::string Error() const { return json.is_object() ? json.value("error", "") : ""; }
};

/// A keep-alive HTTP/1.1 client on one connection (reconnects when the server closed it).
class HttpClient {
public:
    /// `sourceAddress` binds the client's end (any 127.x.y.z works on Linux loopback).
    explicit HttpClient(std::uint16_t port, std::string sourceAddress = "");
    HttpClient(HttpClient&&) noexcept;
    HttpClient& operator=(HttpClient&&) noexcept;
    ~HttpClient();
    Reply Send(const std::string& method, const std::string& target, const std::string& body = "",
               const std::string& ticket = "");

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Sends raw bytes on a new connection and returns everything the server sent before closing
/// (or until `wait` passes).
std::string RawExchange(std::uint16_t port, const std::string& bytes,
                        std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

/// A clock tests can move.
struct FakeClock {
    std::shared_ptr<std::atomic<std::int64_t>> now =
        std::make_shared<std::atomic<std::int64_t>>(1'800'000'000);
    std::function<std::int64_t()> Function() const {
        return [now = now] { return now->load(); };
    }
};

/// A running server on a fresh store, with rate limits off unless the test sets them.
class RunningServer {
public:
    explicit RunningServer(const std::string& storeKind, std::function<void(BackendConfig&)> adjust = {});
    std::uint16_t Port() const { return server_->Port(); }
    FakeClock clock;
    std::vector<std::string> AccessLines();
    HttpClient Client() const { return HttpClient(Port()); }
    const std::string& StoreUrl() const { return store_.Url(); }
    void Restart();

private:
    TestStore store_;
    BackendConfig config_;
    std::shared_ptr<std::mutex> logMutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<BackendServer> server_;
};

/// Logs in (creating the account) and returns {playerId, ticket}.
std::pair<std::string, std::string> LoginNew(HttpClient& client, const std::string& customId);

/// Percent-encodes every byte outside the unreserved set.
std::string UrlEncode(const std::string& text);

/// The store kinds every store test runs on.
inline const std::vector<std::string> kStoreKinds = {"sqlite", "postgresql"};

}  // namespace luvora::backend::testing
