/*
 * Turns the backend mode into a running connection: it starts a local server when asked, creates
 * the HTTP client, installs it as the current backend and points the ad network at the same
 * address. Start does this in dependency order, because the client needs the server's port, and
 * the destructor undoes it in reverse. The device override works the same way on a smaller scale,
 * installing itself on construction and putting the previous backend back at the end.
 */
#include "OnlineSetup.h"

#include "backend/BackendServer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/device/Device.h"

#include <filesystem>
#include <stdexcept>

namespace luvora {

// SetBackend returns the backend it replaces, which is kept for forwarding and restoring. id_ is
// declared first, so the identifier is ready before this object is installed.
DeviceIdOverride::DeviceIdOverride(std::string id) : id_(std::move(id)), device_(Device::SetBackend(this)) {}

DeviceIdOverride::~DeviceIdOverride() {
    Device::SetBackend(device_);
}

NetworkReachability DeviceIdOverride::Reachability() {
    return device_ ? device_->Reachability() : NetworkReachability::NotReachable;
}

void DeviceIdOverride::HapticPulse(HapticKind kind) {
    if (device_) device_->HapticPulse(kind);
}

OnlineSetup::OnlineSetup() = default;

// The order matters: the engine lets go of pump_ before that member dies, and the client is
// uninstalled before it is destroyed and gone before its server stops. A current backend other
// than this client is left installed.
OnlineSetup::~OnlineSetup() {
    if (engine_) engine_->RemoveSystem(pump_);
    if (ads_) ads_->Disconnect();  // the network itself outlives the engine's scenes
    if (client_ && Backend::Current() == client_.get()) Backend::SetCurrent(nullptr);
    Backend::SetDescription("off");
    client_.reset();
    if (server_) server_->Stop();
}

void OnlineSetup::ConnectAds(const std::string& url, const std::string& dataFolder) {
    // Without an ad network engine_ stays null, which tells the destructor that no pump was added.
    if (!ads_) return;
    ads_->Connect(url, Engine::Current().mainThread(),
                  (std::filesystem::path(dataFolder) / "ads-cache").string());
    engine_ = &Engine::Current();
    pump_.network = ads_;
    engine_->AddSystem(pump_);
    Log::Info("Advertisements: house ads from {}", url.empty() ? "nowhere (no backend): no fill" : url);
}

Status OnlineSetup::Start(const std::string& mode, const std::string& dataFolder, HouseAdNetwork* ads) {
    // Stored first because ConnectAds reads it on each path below.
    ads_ = ads;
    std::string url = mode;
    if (mode == "off") {
        Backend::SetDescription("off");
        ConnectAds("", dataFolder);
        return Status::Ok();
    }
    if (mode == "embedded") {
        backend::BackendConfig config;
        config.listenAddress = "127.0.0.1";
        // Port 0 lets the system pick a free port, so several copies of the game don't collide.
        // The real number is read back for the URL after Start.
        config.port = 0;
        config.database = "sqlite:" + (std::filesystem::path(dataFolder) / "backend.sqlite").string();
        config.ioThreads = 1;
        config.storeWorkers = 2;
        config.rateLimit = 0;  // one local player; its leaderboard sends a burst of row requests
        config.accessLog = [](const std::string&) {};
        // The game's own house ads, from its content folder.
        const auto houseAds = std::filesystem::path(Engine::Current().projectRoot()) / "content" / "ads";
        if (std::filesystem::exists(houseAds / "ads.json")) config.adsFolder = houseAds.string();
        server_ = std::make_unique<backend::BackendServer>(config);
        try {
            server_->Start();
        } catch (const std::exception& problem) {
            // A failed local server is not an error for the caller: no client is created, the ads
            // get an empty address and Start still returns Ok.
            Log::Warning("The embedded backend did not start ({}): playing offline", problem.what());
            server_.reset();
            Backend::SetDescription("off (embedded server did not start)");
            ConnectAds("", dataFolder);
            return Status::Ok();
        }
        url = "http://127.0.0.1:" + std::to_string(server_->Port());
    } else if (!mode.starts_with("http://") && !mode.starts_with("https://")) {
        // Returned before any client or ad connection exists, so a mistyped mode installs nothing.
        return Status::Failure("--backend \"" + mode +
                               "\" must be embedded, off or an http:// or https:// address");
    }
    client_ = std::make_unique<HttpBackend>(url, Engine::Current().mainThread());
    Backend::SetCurrent(client_.get());
    Backend::SetDescription(mode == "embedded" ? "embedded (" + url + ")" : url);
    Log::Info("Backend: {}", Backend::Description());
    ConnectAds(url, dataFolder);
    return Status::Ok();
}

}  // namespace luvora
