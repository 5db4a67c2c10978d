// Which backend the game talks to (`--backend embedded|off|URL`) and who the player is (`--device-id`).
#pragma once

#include "common/Status.h"
#include "engine/Engine.h"
#include "engine/device/DeviceBackend.h"
#include "game/online/HouseAdNetwork.h"
#include "game/online/HttpBackend.h"

#include <memory>
#include <string>

namespace luvora::backend {
class BackendServer;
}

namespace luvora {

/// Reports a chosen identifier in place of the device's own; the rest comes from the device.
class DeviceIdOverride : public DeviceBackend {
public:
    explicit DeviceIdOverride(std::string id);
    ~DeviceIdOverride() override;
    std::string UniqueIdentifier() override { return id_; }
    NetworkReachability Reachability() override;
    void HapticPulse(HapticKind kind) override;

private:
    std::string id_;
    DeviceBackend* device_;  ///< the one installed before, restored on destruction
};

/// The online half of a run: the embedded server when asked for, the client, its installation.
/// Destroyed before the engine: the client posts its replies to the engine's queue.
class OnlineSetup {
public:
    OnlineSetup();
    ~OnlineSetup();
    OnlineSetup(const OnlineSetup&) = delete;
    OnlineSetup& operator=(const OnlineSetup&) = delete;
    /// `mode` is "embedded", "off" or a server address. Fails with a one-line reason when the mode
    /// is not one of them; an embedded server that does not start is logged and the game runs
    /// logged out. `ads`, when given, is connected to the same server (none: every load is a no
    /// fill) and disconnected again when this goes.
    Status Start(const std::string& mode, const std::string& dataFolder, HouseAdNetwork* ads = nullptr);

private:
    /// Runs the ad network's delayed loads once a frame.
    struct AdsPump : EngineSystem {
        HouseAdNetwork* network = nullptr;
        void PollInput() override {
            if (network) network->Poll();
        }
    };
    void ConnectAds(const std::string& url, const std::string& dataFolder);

    std::unique_ptr<backend::BackendServer> server_;
    std::unique_ptr<HttpBackend> client_;
    HouseAdNetwork* ads_ = nullptr;
    AdsPump pump_;
    Engine* engine_ = nullptr;
};

}  // namespace luvora
