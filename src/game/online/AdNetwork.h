// The game's view of an ad network: start-up with the privacy dialog, the player's identifier,
// banners, one interstitial and one rewarded advertisement, each with its events.
#pragma once

#include "engine/Event.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace luvora {

/// Red, green, blue, alpha in 0..1.
using AdColor = std::array<float, 4>;

/// A failure reported by the network (a load, a show, the consent flow, the start-up).
struct AdError {
    int code = 0;
    std::string message;

    bool operator==(const AdError&) const = default;
};

/// The colours of the privacy dialog the network shows on its first start.
struct PrivacyDialogConfiguration {
    AdColor titleBackgroundColor{1, 1, 1, 1};
    AdColor titleTextColor{0, 0, 0, 1};
    AdColor contentBackgroundColor{1, 1, 1, 1};
    AdColor contentTextColor{0, 0, 0, 1};
    AdColor buttonBackgroundColor{1, 0.92156863f, 0.015686275f, 1};
    AdColor buttonTextColor{1, 1, 1, 1};

    bool operator==(const PrivacyDialogConfiguration&) const = default;
};

/// How this build of the game uses the network; handed over before Init().
struct AdBuildConfiguration {
    bool privacyDialogEnabled = false;
    PrivacyDialogConfiguration privacyDialog;
    /// Also ask the player's permission to track (shown with the privacy dialog on desktop).
    bool trackingAuthorizationPromptEnabled = false;

    bool operator==(const AdBuildConfiguration&) const = default;
};

/// What the network reports when it has started.
struct AdSdkConfiguration {
    std::string countryCode;  ///< where the network thinks the player is; may be empty
    bool consentGiven = false;
    bool trackingAuthorized = false;

    bool operator==(const AdSdkConfiguration&) const = default;
};

/// The outcome of Init(): a configuration, or an error.
struct AdInitResult {
    std::optional<AdSdkConfiguration> configuration;  ///< set when the start-up succeeded
    std::optional<AdError> error;                     ///< set when it failed
};

/// What a finished rewarded advertisement pays at the network (the game decides its own reward).
struct AdReward {
    std::string label;
    int amount = 0;
};

enum class AdBannerSize { Adaptive };  ///< the network's adaptive strip for the screen's width
enum class AdBannerPosition { BottomCenter, TopCenter };

/// One banner. Destroying it removes it from the screen and raises none of its events again.
class AdBanner {
public:
    virtual ~AdBanner() = default;
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    Event<> OnAdLoaded;
    Event<AdError> OnAdFailedToLoad;
    Event<> OnAdOpened;  ///< the player opened it (a click)
    Event<AdError> OnAdOpenFailed;
    Event<> OnAdClosed;  ///< what it opened was closed
};

/// The network's one interstitial (a full-screen card between levels).
class AdInterstitial {
public:
    virtual ~AdInterstitial() = default;
    /// On: after a failed load the next load waits before it asks (1, 2, 4 ... 60 s after 1, 2,
    /// 3 ... failures in a row). A network may space the rewarded advertisement's loads the same
    /// way (the game retries both at once after a failure).
    virtual void SetDelayLoadAfterFailure(bool enabled) = 0;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded one; without one, raises OnAdOpenFailed (later, like every event).
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<AdError> OnAdLoadFailed;
    Event<> OnAdOpened;
    Event<AdError> OnAdOpenFailed;
    Event<> OnAdClosed;
};

/// The network's one rewarded advertisement (a clip the player chooses to watch).
class AdRewarded {
public:
    virtual ~AdRewarded() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded one; without one, raises OnAdOpenFailed (later, like every event).
    virtual void Show() = 0;

    Event<> OnAdLoaded;
    Event<AdError> OnAdLoadFailed;
    Event<> OnAdOpened;
    Event<AdError> OnAdOpenFailed;
    Event<> OnAdClosed;
    /// Watched to the end. Raised before OnAdClosed of the same showing.
    Event<AdReward> OnAdEarned;
};

/// An ad network.
///
/// Every event is raised on the main thread and never inside the call that caused it: an
/// implementation posts it through the engine's main-thread queue (or raises it from its own
/// per-frame step), so a handler may call back into the network and a caller may change its
/// state after a call (the game sets the pending reward after Show()) before any reply arrives.
/// A watched rewarded advertisement raises OnAdEarned before OnAdClosed.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Network-wide events. Subscriptions outlive the scenes: subscribe class-wide handlers.
    Event<> OnAppForeground;                              ///< the game came back to the foreground
    Event<std::optional<AdError>> OnConsentFlowFinished;  ///< nothing: finished without an error
    Event<AdInitResult> OnInitialized;                    ///< once per Init()

    /// Before Init(); a later call applies to the next Init().
    virtual void SetBuildConfiguration(const AdBuildConfiguration& configuration) = 0;
    /// Starts the network (the privacy dialog first when it is on and the player has not chosen).
    /// Calling it again while started reports OnInitialized again.
    virtual void Init() = 0;
    /// The player's identifier for the network (the device's unique identifier).
    virtual void SetUserId(const std::string& userId) = 0;

    /// A new banner, not yet loading. The caller owns it.
    virtual std::unique_ptr<AdBanner> CreateBanner(AdBannerSize size, AdBannerPosition position) = 0;
    virtual AdInterstitial& Interstitial() = 0;
    virtual AdRewarded& Rewarded() = 0;

    /// Set by the game once it has subscribed its network-wide handlers: they are class-wide and
    /// stay subscribed, so they are subscribed once per network, not once per scene.
    bool gameHandlersSubscribed = false;

    /// The network the game uses, or nullptr. Not owned. Installed per thread: the network of
    /// the engine running on it (apps/luvora/main.cpp installs it).
    static AdNetwork* Current() { return current_; }
    static void SetCurrent(AdNetwork* network) { current_ = network; }

private:
    static inline thread_local AdNetwork* current_ = nullptr;
};

}  // namespace luvora
