// Advertising: starts the ad network with its privacy dialog, keeps a banner, an interstitial and
// a rewarded advertisement loaded, retries failed loads, and pays the rewards.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/online/AdNetwork.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace luvora {

/// The reward that the next earned rewarded advertisement pays.
enum class RewardedAdsType : std::int32_t { coin = 0, time = 1, none = 2 };

/// One per scene: a second live one destroys its own object when created. Not kept across
/// scene changes; each new instance starts the network again (configuration, start-up, a new
/// banner, the loads). Uses the installed AdNetwork; without one it does nothing.
class AdsManager : public Component {
public:
    static inline thread_local Ref<AdsManager> instance;

    std::unique_ptr<AdBanner> bannerAdView;  ///< the current banner; replaced by every LoadBannerAds()
    float secondsToAddPerAd = 60.0f;         ///< seconds a time reward adds to the countdown
    std::int32_t CoinTOGive = 200;           ///< coins a coin reward pays
    RewardedAdsType currentRewardedAdsType = RewardedAdsType::none;  ///< what the next earned ad pays
    /// Off in levels: the banner still loads, but its show 2 s after loading is not scheduled,
    /// so no strip covers the maze (a button bound to ShowBannerAds still shows it).
    bool showBannerWhenLoaded = true;

    /// A new adaptive banner at the bottom centre in bannerAdView (the old one is dropped), asked to load.
    void LoadBannerAds();
    void ShowBannerAds();
    void HideBannerAds();
    void LoadInterstitialAds();
    /// Shows a loaded interstitial, or asks for a load and shows nothing now.
    void ShowInterstitialAds();
    /// Asks for a rewarded advertisement; the pending reward becomes none.
    void LoadRewardedAds();
    /// Shows a loaded rewarded advertisement, or shows the loading panel and asks for a load (a
    /// load that completes later does not show it by itself).
    void ShowRewardedAds();

    // For buttons.
    void ShowInterstitialAdsToUser();
    void ShowCoinRewardedAdsToUser();
    void ShowTimeRewardedAdsToUser();
    /// The device's wireless settings: on desktop the system's network settings tool where one
    /// is installed, else an information log line.
    void OpenNetworkSettings();

    // Handlers of the network's events.
    void OnBannerAdLoadedEvent();
    void OnBannerAdFailedToLoadEvent(const AdError& error);
    void OnBannerAdOpenedEvent();
    void OnBannerAdOpenFailedEvent(const AdError& error);
    void OnBannerAdClosedEvent();
    void OnInterstitialAdLoadedEvent();
    void OnInterstitialAdLoadFailedEvent(const AdError& error);
    void OnInterstitialAdOpenedEvent();
    void OnInterstitialAdOpenFailedEvent(const AdError& error);
    void OnInterstitialAdClosedEvent();
    void OnRewardAdLoadedEvent();
    void OnRewardAdLoadFailedEvent(const AdError& error);
    void OnRewardAdOpenedEvent();
    void OnRewardAdOpenFailedEvent(const AdError& error);
    void OnRewardAdClosedEvent();
    void OnRewardAdEarnedEvent();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SubscribeNetworkWideHandlers();
    void SubscribeBanner();
    void UnsubscribeBanner();

    AdNetwork* network_ = nullptr;  // the network this instance started and subscribed to
    std::vector<SubscriptionId> bannerSubscriptions_;
    std::vector<SubscriptionId> interstitialSubscriptions_;
    std::vector<SubscriptionId> rewardedSubscriptions_;
};

}  // namespace luvora
