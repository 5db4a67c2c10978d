// The backend server: HTTP/1.1 with keep-alive on a fixed pool of I/O threads.
#pragma once

#include <cstdint>
#include <memory>

#include "backend/BackendConfig.h"

namespace luvora::backend {

/// Started the same way by luvora-backend, the tests and a game embedding it on 127.0.0.1:
///     BackendServer server(config); server.Start(); ... server.Port() ...; server.Stop();
class BackendServer {
public:
    explicit BackendServer(BackendConfig config);
    ~BackendServer();  ///< stops the server if it runs
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    /// Opens and migrates the store, loads the rank indexes, binds and starts serving. Throws
    /// std::runtime_error with a one-line reason (store refused, address in use, ...).
    void Start();
    /// The bound port (the chosen one when the config asked for port 0).
    std::uint16_t Port() const;
    /// Stops accepting, lets requests in flight finish (up to the configured grace), closes
    /// idle connections and joins the I/O threads. Safe to call twice.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace luvora::backend
