// The desktop's ad network: house advertisements for the game's own features, served by
// luvora-backend (GET /v1/ads?kind=..., the media under /v1/ads/media/, events reported back).
#pragma once

#include "engine/Ref.h"
#include "game/online/AdNetwork.h"

#include "game/online/CurlWorker.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace luvora {

class MainThreadQueue;
class HouseAdOverlay;
class AdPrivacyDialog;

/// A creative as the server described it, with its media saved on the device.
struct HouseCreative {
    std::string id;
    std::string kind;       ///< "banner", "interstitial" or "rewarded"
    std::string mediaType;  ///< "picture" or "clip"
    double duration = 0;    ///< seconds, clips
    std::string title;
    std::string callToAction;
    std::string feature;    ///< "skins", "endless", "leaderboard", ...
    std::string localPath;  ///< the media file in the cache folder
};

/// Error codes of the network's failure events.
inline constexpr int kAdErrorNoFill = 204;      ///< the server has no advertisement of that kind
inline constexpr int kAdErrorUnreachable = -1;  ///< offline, refused, timed out, or an error status
inline constexpr int kAdErrorBadReply = -2;     ///< the reply is not a creative or its media
inline constexpr int kAdErrorNotLoaded = -3;    ///< Show() without a loaded advertisement
inline constexpr int kAdErrorUnavailable = -4;  ///< no server (`--backend off`)

/// Settings-store keys of the player's choices in the privacy dialog.
inline constexpr const char* kAdConsentKey = "AdsPrivacyConsent";       ///< "granted" or "denied"
inline constexpr const char* kAdTrackingKey = "AdsTrackingAuthorized";  ///< "granted" or "denied"

/// Once connected, one worker thread sends the requests (ask for a creative, fetch its media into the cache
/// folder, report an event) over one kept-alive libcurl connection; every outcome is posted to
/// the main-thread queue, so no event is raised inside the call that caused it. An empty base
/// address (`--backend off`) answers every load with a no fill.
///
/// Loads fail when the server is unreachable, refuses, has no fill (204) or answers something
/// that is not a creative. With the delay option on (SetDelayLoadAfterFailure, network-wide:
/// it spaces the interstitial's and the rewarded advertisement's loads), the load after a
/// failure starts 1, 2, 4, 8 ... seconds after it, at most 60, until one succeeds.
class HouseAdNetwork : public AdNetwork {
public:
    struct Options {
        std::chrono::milliseconds connectTimeout{5000};
        std::chrono::milliseconds requestTimeout{15000};
        std::function<double()> clock;  ///< seconds for the delays; empty: the engine's real time
        /// Show the privacy dialog when the player has not chosen yet (off for scripted runs,
        /// whose taps it would take).
        bool askPrivacy = true;
    };

    /// Made before the engine and kept until after it: the scenes' AdsManagers unsubscribe from
    /// it when the engine destroys them. Requests wait for Connect().
    explicit HouseAdNetwork(Options options);
    ~HouseAdNetwork() override;  ///< disconnects
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    /// Starts the worker: requests go to `baseUrl` (like "http://127.0.0.1:8080"; empty: every
    /// load is a no fill), replies to `replies`, fetched media into `cacheFolder` (created when
    /// missing). Once.
    void Connect(std::string baseUrl, MainThreadQueue& replies, std::string cacheFolder);
    /// Before the engine goes: abandons queued requests and the one in flight (their replies
    /// never come), takes its overlays and dialog off the screen and joins the worker. After
    /// it the network raises nothing and touches no scene. Safe to call twice.
    void Disconnect();
    bool connected() const { return replies_ != nullptr; }

    void SetBuildConfiguration(const AdBuildConfiguration& configuration) override;
    void Init() override;
    void SetUserId(const std::string& userId) override;
    std::unique_ptr<AdBanner> CreateBanner(AdBannerSize size, AdBannerPosition position) override;
    AdInterstitial& Interstitial() override;
    AdRewarded& Rewarded() override;

    /// Main thread, once a frame: starts the loads whose delay has passed.
    void Poll();

    /// Delay before the load after `failures` consecutive failed loads: 1, 2, 4 ... 60 s.
    static double RetryDelay(int failures);

    // What is going on, for tests and the settings panel.
    bool HasRequestInFlight() const;
    const std::string& userId() const { return userId_; }
    const AdBuildConfiguration& buildConfiguration() const { return build_; }
    /// The full-screen advertisement on show (interstitial or rewarded), or none.
    HouseAdOverlay* fullScreenOverlay() const;
    /// The privacy dialog on show, or none.
    AdPrivacyDialog* privacyDialog() const;
    /// Opens the privacy dialog again (Settings), with the stored choices preset.
    void ReopenPrivacyChoices();

    struct Job;
    struct Shared;
    class Slot;
    class Banner;
    template <class Interface>
    class FullScreen;

    // For the network's slots (banners, the interstitial, the rewarded advertisement).
    void Enqueue(Job job);
    void Later(std::function<void()> work);
    void Report(const HouseCreative& creative, const char* event);
    bool delayLoadAfterFailure() const { return delayLoadAfterFailure_; }
    void SetDelayLoadAfterFailure(bool enabled) { delayLoadAfterFailure_ = enabled; }
    double Now() const;
    std::vector<Slot*> slots;        ///< every live slot, polled for its delayed load
    Ref<HouseAdOverlay> fullScreen;  ///< the full-screen advertisement on show

private:
    using LoadOutcome = std::variant<HouseCreative, AdError>;
    // Worker thread: one job, and the reply it posts.
    std::function<void()> Send(CurlWorker::Connection& connection, const Job& job);
    AdError SendEvent(CurlWorker::Connection& connection, const Job& job);
    LoadOutcome FetchCreative(CurlWorker::Connection& connection, const std::string& kind);
    void FinishInit();
    void StoreChoice(bool consent, bool tracking);

    std::string baseUrl_;
    std::string cacheFolder_;
    MainThreadQueue* replies_ = nullptr;  ///< none before Connect() and after Disconnect()
    Options options_;
    AdBuildConfiguration build_;
    std::string userId_;
    bool delayLoadAfterFailure_ = false;
    std::shared_ptr<Shared> shared_;  ///< outlives the network in replies still queued
    std::unique_ptr<AdInterstitial> interstitial_;
    std::unique_ptr<AdRewarded> rewarded_;
    Ref<AdPrivacyDialog> dialog_;
    bool initPending_ = false;

    int inFlight_ = 0;                  ///< main thread: jobs queued or sent whose reply is not delivered yet
    std::set<std::string> savedMedia_;  ///< worker thread: media fetched in this run need no download
    std::unique_ptr<CurlWorker> worker_;  ///< from Connect(); stopped by Disconnect()
};

}  // namespace luvora
