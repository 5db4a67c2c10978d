// Accepting, reading, limiting and answering connections; the routes themselves live in Api.
#include "backend/BackendServer.h"

#include <utility>  // Boost 1.74 Asio uses std::exchange without including it (C++20)

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/AccessLog.h"
#include "backend/Api.h"
#include "backend/Leaderboards.h"
#include "backend/Metrics.h"
#include "backend/Sessions.h"
#include "backend/Store.h"

namespace luvora::backend {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Serves HTTP connections on top of Api and runs the server from start to shutdown.
// BackendServer::Start opens the store, loads the leaderboards and listens; Accept turns each
// admitted socket into a Connection, which goes from waiting through header, body and answer to
// sending, then waits again or closes. Connections share one ServerCore, whose pointers Start
// fills before the first accept. A Connection lives as long as some handler holds a shared pointer
// to it, since the core's map refers to it weakly. Stop raises the stopping flag, drains that map
// and then joins the threads.
class Connection;

/// What every connection shares.
struct ServerCore {
    BackendConfig config;
    Api* api = nullptr;
    Metrics* metrics = nullptr;
    AccessLog* accessLog = nullptr;
    net::thread_pool* storeWorkers = nullptr;
    // Atomic because the thread calling Stop sets it while I/O threads read it.
    std::atomic<bool> stopping{false};
    std::mutex connectionsMutex;
    // Lets Stop find the open connections. The pointers are weak so that being listed here never
    // keeps a connection alive; entries are removed by ~Connection.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
};

// Size of the read that waits for a request, also added to the header limit as room in the buffer:
// with the default limit that is 8192 + 4096 = 12288 bytes.
constexpr std::size_t kFirstReadBytes = 4096;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, ServerCore& core)
        : stream_(std::move(socket)), core_(core), buffer_(core.config.maxHeaderBytes + kFirstReadBytes) {
        beast::error_code error;
        // The peer may already be gone, so this uses the overload that reports an error instead of
        // throwing. The address is kept as text because it is needed after the socket has closed.
        auto endpoint = stream_.socket().remote_endpoint(error);
        remoteAddress_ = error ? "unknown" : endpoint.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), error);
        core_.metrics->ConnectionOpened();
    }
    // Takes connectionsMutex, so the last shared pointer to a connection must never be dropped
    // while that mutex is held: it is not recursive and the thread would deadlock.
    ~Connection() {
        core_.metrics->ConnectionClosed();
        std::lock_guard lock(core_.connectionsMutex);
        core_.connections.erase(this);
    }

    // Separate from the constructor because weak_from_this() and shared_from_this() work only once
    // a shared_ptr owns the object.
    void Start() {
        {
            std::lock_guard lock(core_.connectionsMutex);
            core_.connections[this] = weak_from_this();
        }
        WaitForRequest();
    }

    /// Called on shutdown (on this connection's strand): an idle connection closes now, a busy
    /// one after its response.
    void CloseIfIdle() {
        // idle_ is true from WaitForRequest until ReadHeader begins. A busy connection needs
        // nothing here, because its response is sent without keep-alive once stopping is set.
        if (idle_) Close();
    }

    net::any_io_executor Executor() { return stream_.get_executor(); }

private:
    // A kept-alive connection waits for the first byte of its next request under the idle
    // timeout; from then on the header timeout runs, so a client trickling bytes is cut off.
    void WaitForRequest() {
        idle_ = true;
        if (core_.stopping) return Close();
        // A client may send its next request before reading the last response, and those bytes are
        // then already buffered. Waiting for the socket here could stall until the idle timeout.
        if (buffer_.size() > 0) return ReadHeader();
        stream_.expires_after(core_.config.idleTimeout);
        stream_.async_read_some(buffer_.prepare(kFirstReadBytes),
                                [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                    // Commit comes before the error check and the parse: bytes
                                    // from prepare() are not part of the buffer until then, and
                                    // ReadHeader must see the first bytes of the request.
                                    self->buffer_.commit(bytes);
                                    if (error) return self->Close();
                                    self->ReadHeader();
                                });
    }

    void ReadHeader() {
        idle_ = false;
        // A Beast parser handles a single message, so each request on a kept-alive connection gets
        // a fresh one. The limits must be set before reading starts.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(core_.config.maxHeaderBytes));
        parser_->body_limit(core_.config.maxBodyBytes);
        stream_.expires_after(core_.config.headerTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
    }

    void OnHeader(beast::error_code error) {
        if (error) return OnReadError(error);
        // Request time is measured from the complete header, so it includes reading the body but
        // not the wait for a slow header.
        started_ = std::chrono::steady_clock::now();
        // Beast 1.74 checks its header limit per parse step, so many short fields can pass it;
        // the bounded read buffer stops a flood, and this count holds the limit exactly.
        if (HeaderBytes() > core_.config.maxHeaderBytes) return OnReadError(http::error::header_limit);
        // A request without a body, such as a plain GET, is complete once its header is parsed.
        if (parser_->is_done()) return Answer();
        // One deadline covers both the interim 100 response, if one is asked for, and the whole
        // body.
        stream_.expires_after(core_.config.bodyTimeout);
        auto& request = parser_->get();
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            // Clients that wait for this (libcurl does for larger bodies) would otherwise stall.
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            // async_write keeps only a reference to the message, so the handler captures interim
            // to keep it alive until the write ends. The body is read after that, which keeps the
            // two steps in order.
            http::async_write(
                stream_, *interim,
                [self = shared_from_this(), interim](beast::error_code writeError, std::size_t) {
                    if (writeError) return self->Close();
                    self->ReadBody();
                });
            return;
        }
        ReadBody();
    }

    // Rebuilds the header's size on the wire from the parsed parts. The 12 covers two spaces, the
    // version and the line end; each field adds 4 for the colon, space and line end; the final 2
    // is the blank line. "GET /v1" with "Host: a" gives 3 + 3 + 12 + (4 + 1 + 4) + 2 = 29.
    std::size_t HeaderBytes() const {
        const auto& request = parser_->get();
        std::size_t bytes = request.method_string().size() + request.target().size() + 12;  // " HTTP/1.1\r\n"
        for (const auto& field : request) bytes += field.name_string().size() + field.value().size() + 4;
        return bytes + 2;
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (error) return self->OnReadError(error);
                             self->Answer();
                         });
    }

    // Reached from both the header and the body read. When the peer has left, the time is up or
    // the operation was cancelled, it closes without a response, a metric or a log line; other
    // errors get an answer and are counted under the route "invalid".
    void OnReadError(beast::error_code error) {
        if (error == http::error::end_of_stream || error == net::error::eof ||
            error == beast::error::timeout || error == net::error::operation_aborted ||
            error == net::error::connection_reset) {
            return Close();
        }
        // The header may never have completed, in which case started_ still holds an older time.
        started_ = std::chrono::steady_clock::now();
        ApiResponse response;
        // A full buffer counts as an oversized header only while the header is still incomplete.
        if (error == http::error::header_limit ||
            (error == http::error::buffer_overflow && !parser_->is_header_done())) {
            response = ErrorResponse(431, "HeadersTooLarge", "request line and headers exceed 8 KiB");
        } else if (error == http::error::body_limit) {
            response = ErrorResponse(413, "PayloadTooLarge", "body exceeds 64 KiB");
        } else {
            response = ErrorResponse(400, "BadRequest", "malformed HTTP request: " + error.message());
        }
        response.route = "invalid";
        // The stream's position in the byte stream is lost: answer and close.
        Send(std::move(response), "-", false);
    }

    // Routes may wait on the store (a commit, a round trip to PostgreSQL), so they run on the
    // store workers and the I/O threads only move bytes; leaderboard reads come from the
    // in-process index and are answered at once.
    void Answer() {
        auto& request = parser_->get();
        // Copies or moves what the route needs out of the parser, so the request stands on its own
        // while a worker uses it. It is shared because the method is needed again for the access
        // log.
        auto apiRequest = std::make_shared<ApiRequest>(ApiRequest{
            std::string(request.method_string()), std::string(request.target()), std::move(request.body()),
            std::string(request[http::field::authorization]), remoteAddress_});
        bool keepAlive = request.keep_alive();
        if (Api::AnswersFromMemory(*apiRequest)) {
            return Send(core_.api->Handle(*apiRequest), apiRequest->method, keepAlive && !core_.stopping);
        }
        // Two hops: the worker runs the route, then the result is posted back to the connection's
        // strand, since the stream must not be touched from a worker. self keeps the connection
        // alive meanwhile. Handle must not throw here, as an exception leaving a pool thread ends
        // the process.
        net::post(*core_.storeWorkers, [self = shared_from_this(), apiRequest, keepAlive] {
            auto response = std::make_shared<ApiResponse>(self->core_.api->Handle(*apiRequest));
            net::post(self->stream_.get_executor(), [self, apiRequest, response, keepAlive] {
                // stopping is read after the route has run, so a request that was in flight when
                // Stop began still ends its connection.
                self->Send(std::move(*response), apiRequest->method, keepAlive && !self->core_.stopping);
            });
        });
    }

    void Send(ApiResponse apiResponse, std::string method, bool keepAlive) {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(11);
        response->result(unsigned(apiResponse.status));
        if (!apiResponse.contentType.empty())
            response->set(http::field::content_type, apiResponse.contentType);
        // set() replaces a field of the same name, so a header from the route overrides the
        // content type above, and of two equal names the last one wins.
        for (const auto& [name, value] : apiResponse.headers) response->set(name, value);
        response->body() = std::move(apiResponse.body);
        response->keep_alive(keepAlive);
        // Derives Content-Length from the body, so it has to come after the body is in place.
        response->prepare_payload();
        stream_.expires_after(core_.config.writeTimeout);
        // The handler owns the response until the write finishes. It records the request even if
        // the write failed, then closes or starts the next round.
        http::async_write(
            stream_, *response,
            [self = shared_from_this(), response, keepAlive, method = std::move(method),
             route = std::move(apiResponse.route),
             status = apiResponse.status](beast::error_code error, std::size_t bytes) {
                double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - self->started_).count();
                self->core_.metrics->CountRequest(route, status, seconds);
                self->core_.accessLog->Write(self->remoteAddress_, method, route, status, seconds, bytes);
                if (error || !keepAlive) return self->Close();
                self->WaitForRequest();
            });
    }

    // May be called twice: closing the stream cancels a pending read, whose handler then arrives
    // here with an error and is stopped by closed_.
    void Close() {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    ServerCore& core_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remoteAddress_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    bool idle_ = true;
    bool closed_ = false;
};

std::int64_t SystemClock() {
    return std::int64_t(std::time(nullptr));
}

}  // namespace

struct BackendServer::Impl {
    explicit Impl(BackendConfig config) { core.config = std::move(config); }

    void Accept() {
        // Each socket gets its own strand, so its handlers do not overlap although several threads
        // run io, while different connections still proceed in parallel.
        acceptor->async_accept(net::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !acceptor->is_open()) return;
            if (error) {
                // Out of descriptors or similar: back off briefly instead of spinning.
                std::fprintf(stderr, "luvora-backend: accept failed: %s\n", error.message().c_str());
                retryTimer->expires_after(std::chrono::milliseconds(50));
                // Stop cancels this timer, which also runs the handler. The Accept it starts then
                // fails on the closed acceptor, and the is_open() check above ends the loop.
                retryTimer->async_wait([this](beast::error_code) { Accept(); });
                return;
            }
            // The count follows Connection objects, from constructor to destructor. One accept is
            // outstanding at a time, so the count is current here: with a cap of 4096, the 4097th
            // connection is refused.
            if (std::size_t(metrics.OpenConnections()) >= core.config.maxConnections) {
                RefuseOverCap(std::move(socket));
            } else {
                std::make_shared<Connection>(std::move(socket), core)->Start();
            }
            Accept();
        });
    }

    // Runs inside the accept handler, so the socket is made non-blocking and written to once: a
    // slow peer cannot hold up further accepts. The request is not read.
    static void RefuseOverCap(tcp::socket socket) {
        static const std::string kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nConnection: close\r\n"
            "Retry-After: 1\r\nContent-Length: 73\r\n\r\n"
            "{\"error\":\"ServiceUnavailable\",\"message\":\"too many open connections now\"}";
        beast::error_code ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(net::buffer(kBusy), ignored);
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
    }

    // Declaration order matters, as members are destroyed in reverse. Destroying io drops leftover
    // handlers and with them the last connections, whose destructors still use core and metrics.
    // Likewise api goes before the store, sessions and house ads it refers to.
    ServerCore core;
    std::unique_ptr<Store> store;
    Leaderboards leaderboards;
    Metrics metrics;
    std::unique_ptr<Sessions> sessions;
    std::unique_ptr<HouseAds> houseAds;
    std::unique_ptr<Api> api;
    std::unique_ptr<AccessLog> accessLog;
    net::io_context io;
    std::unique_ptr<net::thread_pool> storeWorkers;
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> retryTimer;
    std::vector<std::thread> threads;
    std::uint16_t port = 0;
    bool running = false;
};

// Only stores the settings; files, the store and the socket are opened by Start.
BackendServer::BackendServer(BackendConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

BackendServer::~BackendServer() {
    Stop();
}

// Brings the parts up in order of dependency and listens last, so no client connects before the
// leaderboards are loaded. Failures to load the ads, the store or the leaderboards, or to listen,
// are thrown as std::runtime_error. A call while running does nothing.
void BackendServer::Start() {
    Impl& impl = *impl_;
    if (impl.running) return;
    BackendConfig& config = impl.core.config;
    unsigned threads =
        config.ioThreads ? config.ioThreads : std::max(1u, std::thread::hardware_concurrency());
    if (!config.clock) config.clock = SystemClock;
    if (!config.adsFolder.empty()) {
        try {
            impl.houseAds = HouseAds::Load(config.adsFolder);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("cannot load the house ads: ") + error.what());
        }
    }

    try {
        impl.store = OpenStore(config.database, config.storeWorkers + 1);
    } catch (const StoreError& error) {
        throw std::runtime_error(std::string("cannot open the store: ") + error.what());
    }
    try {
        // Listen first, then load: a change committed in between arrives as a note, and
        // applying it twice is harmless.
        impl.store->WatchChanges(
            [&leaderboards = impl.leaderboards](const StoreChange& change) { leaderboards.Apply(change); });
        impl.leaderboards.Load(*impl.store);
    } catch (const StoreError& error) {
        // The watcher refers to impl.leaderboards. running is still false here, so Stop would
        // return early and not end the watch; the failure to listen below does the same for this
        // reason.
        impl.store->StopWatching();
        throw std::runtime_error(std::string("cannot load the leaderboards: ") + error.what());
    }
    impl.sessions = std::make_unique<Sessions>(*impl.store, config.ticketLifetimeSeconds, config.clock);
    impl.api = std::make_unique<Api>(*impl.store, impl.leaderboards, *impl.sessions, impl.metrics,
                                     ApiLimits{config.rateLimit}, impl.houseAds.get());
    impl.accessLog = std::make_unique<AccessLog>(config.accessLog);
    impl.core.api = impl.api.get();
    impl.core.metrics = &impl.metrics;
    impl.core.accessLog = impl.accessLog.get();
    impl.storeWorkers = std::make_unique<net::thread_pool>(std::max(1u, config.storeWorkers));
    impl.core.storeWorkers = impl.storeWorkers.get();

    try {
        // make_address accepts numeric addresses, not host names, and throws on anything else. The
        // address also decides between IPv4 and IPv6 for open().
        tcp::endpoint endpoint(net::ip::make_address(config.listenAddress), config.port);
        impl.acceptor = std::make_unique<tcp::acceptor>(impl.io);
        impl.acceptor->open(endpoint.protocol());
        // Must precede bind, so that a restarted server can take its port again while old
        // connections linger in TIME_WAIT.
        impl.acceptor->set_option(net::socket_base::reuse_address(true));
        impl.acceptor->bind(endpoint);
        impl.acceptor->listen(net::socket_base::max_listen_connections);
        // With port 0 in the settings the system has picked one by now, and this reads back the
        // real number.
        impl.port = impl.acceptor->local_endpoint().port();
    } catch (const std::exception& error) {
        impl.store->StopWatching();
        throw std::runtime_error("cannot listen on " + config.listenAddress + ":" +
                                 std::to_string(config.port) + ": " + error.what());
    }
    impl.retryTimer = std::make_unique<net::steady_timer>(impl.io);
    // Keeps io.run() from returning when nothing is pending. During shutdown the acceptor is
    // closed and the last request may be with a store worker; its reply still needs an I/O thread.
    impl.work.emplace(impl.io.get_executor());
    impl.Accept();
    for (unsigned i = 0; i < threads; ++i) impl.threads.emplace_back([&impl] { impl.io.run(); });
    impl.running = true;
}

// Returns 0 until Start has bound the socket.
std::uint16_t BackendServer::Port() const {
    return impl_->port;
}

// Blocks the caller and joins the I/O threads, so it must not be called from one of them. A second
// call returns at once, which lets the destructor call it again.
void BackendServer::Stop() {
    Impl& impl = *impl_;
    if (!impl.running) return;
    impl.running = false;
    impl.core.stopping = true;
    net::post(impl.io, [&impl] {
        beast::error_code ignored;
        impl.acceptor->close(ignored);
        impl.retryTimer->cancel();
    });
    auto deadline = std::chrono::steady_clock::now() + impl.core.config.shutdownGrace;
    // Repeats every 20 ms until no connection is left or the grace period ends. A single pass
    // could miss a connection that was accepted but not yet registered.
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<std::shared_ptr<Connection>> open;
        {
            // Strong pointers are gathered under the lock and released after it, because the last
            // release runs ~Connection, which takes the same mutex.
            std::lock_guard lock(impl.core.connectionsMutex);
            for (auto& [raw, weak] : impl.core.connections) {
                if (auto connection = weak.lock()) open.push_back(std::move(connection));
            }
        }
        if (open.empty()) break;
        for (auto& connection : open) {
            net::post(connection->Executor(), [connection] { connection->CloseIfIdle(); });
        }
        // Released before sleeping, so that this loop does not itself keep finished connections
        // alive.
        open.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    impl.work.reset();
    // Abandons whatever the grace period did not finish; handlers still queued will not run.
    impl.io.stop();
    for (auto& thread : impl.threads) thread.join();
    impl.threads.clear();
    // Waits for routes still running, even past the grace period. The replies they post go to the
    // stopped io and are not sent.
    impl.storeWorkers->join();
    impl.store->StopWatching();
}

}  // namespace luvora::backend
