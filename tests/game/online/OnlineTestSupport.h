// A real backend server in-process on SQLite, a client of it, and a fake server for faults.
#pragma once

#include "support/HeadlessGame.h"

#include "backend/BackendServer.h"
#include "engine/device/Device.h"
#include "game/online/HttpBackend.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace luvora::test {

/// luvora-backend on 127.0.0.1, any free port, SQLite in `folder`.
class LocalServer {
public:
    /// `adsFolder`: the house ads it serves (none: every advertisement request is a no fill).
    explicit LocalServer(const std::string& folder, const std::string& adsFolder = "") {
        backend::BackendConfig config;
        config.port = 0;
        config.database = "sqlite:" + (std::filesystem::path(folder) / "backend.sqlite").string();
        config.ioThreads = 1;
        config.storeWorkers = 2;
        config.rateLimit = 0;
        config.shutdownGrace = std::chrono::milliseconds(200);
        config.accessLog = [](const std::string&) {};
        config.adsFolder = adsFolder;
        server_ = std::make_unique<backend::BackendServer>(config);
        server_->Start();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->Port()); }
    void Stop() { server_->Stop(); }

private:
    std::unique_ptr<backend::BackendServer> server_;
};

/// Answers every connection with `reply` (raw HTTP); an empty reply never answers.
class FakeServer {
public:
    explicit FakeServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (int client : clients_) ::close(client);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void Serve() {
        while (!stopping_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[4096];
            (void)::recv(client, buffer, sizeof buffer, 0);
            if (reply_.empty()) {
                clients_.push_back(client);  // held open, never answered
                continue;
            }
            (void)::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string reply_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::vector<int> clients_;
    std::thread thread_;
};

/// Installs itself as the device: an identifier and a network the test sets.
class PlayerDevice : public DeviceBackend {
public:
    explicit PlayerDevice(std::string identifier)
        : id(std::move(identifier)), previous_(Device::SetBackend(this)) {}
    ~PlayerDevice() override { Device::SetBackend(previous_); }
    PlayerDevice(const PlayerDevice&) = delete;
    PlayerDevice& operator=(const PlayerDevice&) = delete;

    std::string id;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    std::string UniqueIdentifier() override { return id; }
    NetworkReachability Reachability() override { return reachability; }
    void HapticPulse(HapticKind) override {}

private:
    DeviceBackend* previous_;
};

/// Runs frames (and lets real time pass) until `condition` holds; false after `seconds`.
template <typename Condition>
bool AwaitReplies(testing::HeadlessGame& game, Condition condition, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace luvora::test
