// Test servers on temp stores, and a small synchronous HTTP client on Beast.
#include "support/BackendTestSupport.h"

#include <utility>  // before Asio: Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <pqxx/pqxx>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "backend/Random.h"

namespace luvora::backend::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Gives each backend test its own store, a server running on it and a client to reach it.
// RunningServer creates a TestStore, puts its URL into the config and starts BackendServer on
// loopback; TestStore holds either a temp folder or a PostgresDatabase. PostgreSQL is reached
// through the socket folder named by an environment variable, so Unavailable should have returned
// an empty string before a PostgresDatabase is built. The config, clock and log outlive a single
// BackendServer, which lets Restart continue with the same store.
std::string PostgresDir() {
    const char* dir = std::getenv("LUVORA_TEST_POSTGRES_DIR");
    return dir ? dir : "";
}

// The cast keeps the table index in 0..15 where char is signed. Byte 0xAB gives 171 >> 4 = 10,
// 'a', then 171 & 15 = 11, 'b'.
std::string LowerHex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        hex += kDigits[std::uint8_t(c) >> 4];
        hex += kDigits[std::uint8_t(c) & 15];
    }
    return hex;
}

}  // namespace

// Only the exact text "1" counts; an unset variable or another value lets the tests skip.
bool PostgresRequired() {
    const char* required = std::getenv("LUVORA_REQUIRE_POSTGRES");
    return required && std::string(required) == "1";
}

// Judges by files alone: a file named "absent" means there are no binaries, and .s.PGSQL.5432 is
// the Unix socket a server on port 5432 creates in its folder.
std::string PostgresDatabase::Unavailable() {
    std::string dir = PostgresDir();
    if (dir.empty()) return "LUVORA_TEST_POSTGRES_DIR is not set (run the tests through ctest)";
    if (std::filesystem::exists(dir + "/absent"))
        return "PostgreSQL binaries not found; PostgreSQL tests skipped";
    if (!std::filesystem::exists(dir + "/.s.PGSQL.5432"))
        return "the tests' PostgreSQL server is not running in " + dir;
    return "";
}

// The host part is empty and the host parameter is a folder, which makes libpq connect through the
// Unix socket there.
std::string PostgresDatabase::UrlOf(const std::string& database) {
    return "postgresql://luvora@/" + database + "?host=" + PostgresDir();
}

// Eight random bytes become 16 hex digits, so the name is "t_" plus 16 lower-case characters and
// needs no quoting in SQL. url_ is built from name_, so name_ must stay declared first.
PostgresDatabase::PostgresDatabase() : name_("t_" + LowerHex(RandomBytes(8))), url_(UrlOf(name_)) {
    pqxx::connection admin(UrlOf("postgres"));
    // CREATE DATABASE cannot run inside a transaction block, hence nontransaction.
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + name_);
}

PostgresDatabase::~PostgresDatabase() {
    try {
        pqxx::connection admin(UrlOf("postgres"));
        // FORCE ends sessions still open on the database, which would otherwise make the drop
        // fail. The admin connection uses "postgres" because a database cannot be dropped from
        // within.
        pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The server is stopped with its folder after the run; a leftover database goes with it.
    }
}

TestStore::TestStore(const std::string& kind) {
    if (kind == "postgresql") {
        postgres_ = std::make_unique<PostgresDatabase>();
        url_ = postgres_->Url();
    } else {
        // A folder of its own lets the destructor remove the files SQLite keeps beside the
        // database along with it.
        folder_ =
            std::filesystem::temp_directory_path() / ("luvora-backend-test-" + LowerHex(RandomBytes(6)));
        std::filesystem::create_directories(folder_);
        url_ = "sqlite:" + (folder_ / "store.db").string();
    }
}

TestStore::~TestStore() {
    std::error_code ignored;
    // folder_ is empty for PostgreSQL, where the postgres_ member drops the database instead. The
    // error_code overload reports failures without throwing from the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

struct HttpClient::Impl {
    std::uint16_t port;
    std::string sourceAddress;
    // Must stay declared before stream, which uses it and so has to be destroyed first.
    net::io_context io;
    std::optional<beast::tcp_stream> stream;
    // May hold bytes read beyond one response, so it belongs to the current connection and is
    // cleared when that fails.
    beast::flat_buffer buffer;

    void Connect() {
        stream.emplace(io);
        if (!sourceAddress.empty()) {
            stream->socket().open(tcp::v4());
            // Binding needs a socket that is already open. Port 0 lets the system choose the local
            // port.
            stream->socket().bind(tcp::endpoint(net::ip::make_address(sourceAddress), 0));
        }
        stream->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        stream->socket().set_option(tcp::no_delay(true));
    }
};

HttpClient::HttpClient(std::uint16_t port, std::string sourceAddress) : impl_(std::make_unique<Impl>()) {
    impl_->port = port;
    impl_->sourceAddress = std::move(sourceAddress);
}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

Reply HttpClient::Send(const std::string& method, const std::string& target, const std::string& body,
                       const std::string& ticket) {
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) request.set(http::field::authorization, "Bearer " + ticket);
    if (!body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = body;
    // Sets Content-Length from the body, so it has to follow the body assignment.
    request.prepare_payload();
    request.keep_alive(true);

    for (int attempt = 0;; ++attempt) {
        try {
            if (!impl_->stream) impl_->Connect();
            impl_->stream->expires_after(std::chrono::seconds(30));
            http::write(*impl_->stream, request);
            http::response_parser<http::string_body> parser;
            // Allows bodies up to 16 * 1048576 = 16777216 bytes; a larger one ends in the catch
            // below.
            parser.body_limit(16 << 20);
            http::read(*impl_->stream, impl_->buffer, parser);
            auto response = parser.release();
            Reply reply;
            reply.status = int(response.result_int());
            reply.body = response.body();
            // With exceptions off, a body that is not JSON gives a discarded value, which the next
            // line turns into null. Reply::Error then returns an empty string.
            reply.json = nlohmann::json::parse(reply.body, nullptr, false);
            if (reply.json.is_discarded()) reply.json = nullptr;
            for (const auto& field : response)
                reply.headers[std::string(field.name_string())] = std::string(field.value());
            // When the response announces a close, dropping the stream makes the next Send connect
            // anew.
            if (!response.keep_alive()) impl_->stream.reset();
            return reply;
        } catch (const boost::system::system_error&) {
            // The server closed a kept-alive connection between requests: one fresh try.
            impl_->stream.reset();
            impl_->buffer.clear();
            if (attempt > 0) throw;
        }
    }
}

// Polls instead of blocking, so a server that stays silent cannot hold the test past the deadline.
// Whatever has arrived by then is returned, possibly nothing.
std::string RawExchange(std::uint16_t port, const std::string& bytes, std::chrono::milliseconds wait) {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    net::write(socket, net::buffer(bytes));
    std::string received;
    auto deadline = std::chrono::steady_clock::now() + wait;
    // Set after the write, which therefore still blocks until all bytes are handed over.
    socket.non_blocking(true);
    char chunk[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        boost::system::error_code error;
        std::size_t got = socket.read_some(net::buffer(chunk), error);
        if (error == net::error::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (error) break;  // closed by the server
        received.append(chunk, got);
    }
    return received;
}

RunningServer::RunningServer(const std::string& storeKind, std::function<void(BackendConfig&)> adjust)
    : store_(storeKind) {
    config_.listenAddress = "127.0.0.1";
    // The system picks a free port, which Port() reports, so servers can run side by side.
    config_.port = 0;
    config_.database = store_.Url();
    config_.ioThreads = 2;
    config_.rateLimit = 0;
    config_.clock = clock.Function();
    // Captures the shared pointers rather than this. The lock is needed because the server has two
    // I/O threads and the test reads the same list.
    config_.accessLog = [mutex = logMutex_, log = log_](const std::string& line) {
        std::lock_guard lock(*mutex);
        log->push_back(line);
    };
    // Runs after the defaults, so a test can override them, and before the server is built from
    // the config.
    if (adjust) adjust(config_);
    // server_ is the last member declared, so it is destroyed before store_ removes the data under
    // it.
    server_ = std::make_unique<BackendServer>(config_);
    server_->Start();
}

void RunningServer::Restart() {
    // Stops the old server before a second one opens the same store.
    server_->Stop();
    server_ = std::make_unique<BackendServer>(config_);
    server_->Start();
}

std::vector<std::string> RunningServer::AccessLines() {
    std::lock_guard lock(*logMutex_);
    return *log_;
}

std::pair<std::string, std::string> LoginNew(HttpClient& client, const std::string& customId) {
    Reply reply = client.Send("POST", "/v1/login",
                              nlohmann::json{{"customId", customId}, {"createAccount", true}}.dump());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // On failure the caller gets two empty strings.
    EXPECT_EQ(reply.status, 200) << reply.body;
    if (reply.status != 200) return {};
    return {reply.json.at("playerId").get<std::string>(), reply.json.at("sessionTicket").get<std::string>()};
}

std::string UrlEncode(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : text) {
        // isalnum is undefined for negative values, so bytes above 127 must be made unsigned
        // first. A space becomes %20, and the two bytes of "é" become %C3%A9.
        auto byte = std::uint8_t(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 15];
        }
    }
    return encoded;
}

}  // namespace luvora::backend::testing
