// Settings of one server instance, from the command line, the environment or an embedding game.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace luvora::backend {

struct BackendConfig {
    std::string listenAddress = "127.0.0.1";    ///< IPv4 or IPv6 address to bind
    std::uint16_t port = 8080;                  ///< 0 picks a free port (see BackendServer::Port)
    std::string database = "sqlite:luvora.db";  ///< sqlite:PATH or postgresql://...
    unsigned ioThreads = 0;                     ///< 0 = one per core
    unsigned storeWorkers = 16;  ///< threads that run routes and wait on the store; one connection each
    /// The house ads' folder (its ads.json and media files); empty: no advertisements (no fill).
    std::string adsFolder;
    double rateLimit = 100;  ///< requests a second per address and per session; burst 2x; 0 = off
    std::int64_t ticketLifetimeSeconds = 24 * 3600;
    std::size_t maxConnections = 4096;               ///< further connections are answered 503 and closed
    std::size_t maxBodyBytes = 64 * 1024;            ///< larger bodies: 413
    std::size_t maxHeaderBytes = 8 * 1024;           ///< larger request line + headers: 431
    std::chrono::milliseconds headerTimeout{10000};  ///< from a request's first byte to its last header
    std::chrono::milliseconds bodyTimeout{10000};    ///< for the body after the headers
    std::chrono::milliseconds idleTimeout{60000};    ///< a kept-alive connection without a request
    std::chrono::milliseconds writeTimeout{10000};   ///< for sending one response
    std::chrono::milliseconds shutdownGrace{10000};  ///< Stop() waits this long for requests in flight
    /// Unix seconds; tests pass a clock of their own. Empty: the system clock.
    std::function<std::int64_t()> clock;
    /// Receives one JSON line per request. Empty: standard output.
    std::function<void(const std::string&)> accessLog;
};

}  // namespace luvora::backend
