// Advertising.
#include "game/menus/AdsManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/device/Device.h"
#include "game/core/FirstInstance.h"
#include "game/core/GameManager.h"
#include "game/online/NetworkSettings.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/CoinManager.h"

#include <exception>

namespace luvora {

// Runs banner, interstitial and rewarded ads through one AdNetwork. Start takes the network,
// configures and initialises it, asks for the first ads and subscribes this component's handlers,
// which OnDestroy takes off again. A show request for an interstitial or rewarded ad displays it
// when it is loaded and otherwise starts a load; the handlers load the next one after a close or a
// failure. For rewarded ads, currentRewardedAdsType carries the chosen reward from the player's
// request to the earned event, and each rewarded load clears it.
LUVORA_COMPONENT(AdsManager) {
    type.Field("secondsToAddPerAd", &AdsManager::secondsToAddPerAd)
        .Field("CoinTOGive", &AdsManager::CoinTOGive)
        .Field("showBannerWhenLoaded", &AdsManager::showBannerWhenLoaded)
        .Operation("LoadBannerAds", &AdsManager::LoadBannerAds)
        .Operation("ShowBannerAds", &AdsManager::ShowBannerAds)
        .Operation("HideBannerAds", &AdsManager::HideBannerAds)
        .Operation("LoadInterstitialAds", &AdsManager::LoadInterstitialAds)
        .Operation("ShowInterstitialAds", &AdsManager::ShowInterstitialAds)
        .Operation("LoadRewardedAds", &AdsManager::LoadRewardedAds)
        .Operation("ShowRewardedAds", &AdsManager::ShowRewardedAds)
        .Operation("ShowInterstitialAdsToUser", &AdsManager::ShowInterstitialAdsToUser)
        .Operation("ShowCoinRewardedAdsToUser", &AdsManager::ShowCoinRewardedAdsToUser)
        .Operation("ShowTimeRewardedAdsToUser", &AdsManager::ShowTimeRewardedAdsToUser)
        .Operation("OpenNetworkSettings", &AdsManager::OpenNetworkSettings);
}

namespace {

/// The privacy dialog and tracking prompt this game asks the network for.
AdBuildConfiguration GameBuildConfiguration() {
    AdBuildConfiguration configuration;
    configuration.privacyDialogEnabled = true;
    configuration.privacyDialog = PrivacyDialogConfiguration{};  // the game's colours are the defaults
    configuration.trackingAuthorizationPromptEnabled = true;
    return configuration;
}

// Shared ending of the ad paths: it runs when an interstitial closes or fails to open, and when a
// rewarded ad closes or is earned. Without a TImeManager there is no clock to restart and it does
// nothing.
void RestartTime() {
    if (TImeManager::instance) TImeManager::instance->Restart();
}

// Network-wide handlers: class-wide, since their subscriptions outlive every scene.
void OnAppForeground() {
    Log::Info("AdsManager: app returned to the foreground");
}

void OnConsentFlowFinished(const std::optional<AdError>& error) {
    if (error) {
        Log::Info("AdsManager: consent flow finished with an error: {}", error->message);
    } else {
        Log::Info("AdsManager: consent flow finished");
    }
}

void OnSdkInitialized(AdNetwork& network, const AdInitResult& result) {
    // A present configuration is what marks success, and the user identifier is set only then. On
    // failure the error itself may be absent, hence the fallback text.
    if (result.configuration) {
        Log::Info("AdsManager: ad SDK initialised");
        network.SetUserId(Device::uniqueIdentifier());
    } else {
        Log::Info("AdsManager: ad SDK failed to initialise: {}",
                  result.error ? result.error->message : "unknown error");
    }
}

}  // namespace

void AdsManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
}

void AdsManager::Start() {
    // Start makes its own test because returning early from Awake does not end the component's
    // life. One that does not hold `instance` never takes a network, so its load requests and
    // OnDestroy do nothing with ads.
    if (instance.Get() != this) return;
    network_ = AdNetwork::Current();
    if (!network_) return;
    // OnInterstitialAdLoadFailedEvent asks for a new load at once, so the pause between failed
    // attempts rests on this option.
    network_->Interstitial().SetDelayLoadAfterFailure(true);
    // Handlers and build configuration go in before Init, so that its consent and initialisation
    // replies find someone listening and the dialog settings are already known.
    SubscribeNetworkWideHandlers();
    network_->SetBuildConfiguration(GameBuildConfiguration());
    network_->Init();
    LoadBannerAds();
    LoadInterstitialAds();
    LoadRewardedAds();

    AdInterstitial& interstitial = network_->Interstitial();
    // The order in this list is a contract: OnDestroy unsubscribes by position, so index 0 must
    // stay OnAdLoaded and index 4 OnAdClosed. Adding a handler means changing the expected size
    // there too. The lambdas hold a bare `this`, so they must be taken off before the component
    // goes.
    interstitialSubscriptions_ = {
        interstitial.OnAdLoaded.Subscribe([this] { OnInterstitialAdLoadedEvent(); }),
        interstitial.OnAdLoadFailed.Subscribe(
            [this](const AdError& e) { OnInterstitialAdLoadFailedEvent(e); }),
        interstitial.OnAdOpened.Subscribe([this] { OnInterstitialAdOpenedEvent(); }),
        interstitial.OnAdOpenFailed.Subscribe(
            [this](const AdError& e) { OnInterstitialAdOpenFailedEvent(e); }),
        interstitial.OnAdClosed.Subscribe([this] { OnInterstitialAdClosedEvent(); }),
    };
    AdRewarded& rewarded = network_->Rewarded();
    // Six entries, matched by position in OnDestroy. The reward passed to OnAdEarned is ignored:
    // the amounts granted come from this component's own fields.
    rewardedSubscriptions_ = {
        rewarded.OnAdLoaded.Subscribe([this] { OnRewardAdLoadedEvent(); }),
        rewarded.OnAdLoadFailed.Subscribe([this](const AdError& e) { OnRewardAdLoadFailedEvent(e); }),
        rewarded.OnAdOpened.Subscribe([this] { OnRewardAdOpenedEvent(); }),
        rewarded.OnAdOpenFailed.Subscribe([this](const AdError& e) { OnRewardAdOpenFailedEvent(e); }),
        rewarded.OnAdClosed.Subscribe([this] { OnRewardAdClosedEvent(); }),
        rewarded.OnAdEarned.Subscribe([this](const AdReward&) { OnRewardAdEarnedEvent(); }),
    };
}

void AdsManager::OnDestroy() {
    if (!network_) return;
    UnsubscribeBanner();
    AdInterstitial& interstitial = network_->Interstitial();
    // The indexes below are used only when the whole list was filled, so a Start that did not get
    // as far as subscribing leaves nothing to undo here.
    if (interstitialSubscriptions_.size() == 5) {
        interstitial.OnAdLoaded.Unsubscribe(interstitialSubscriptions_[0]);
        interstitial.OnAdLoadFailed.Unsubscribe(interstitialSubscriptions_[1]);
        interstitial.OnAdOpened.Unsubscribe(interstitialSubscriptions_[2]);
        interstitial.OnAdOpenFailed.Unsubscribe(interstitialSubscriptions_[3]);
        interstitial.OnAdClosed.Unsubscribe(interstitialSubscriptions_[4]);
    }
    AdRewarded& rewarded = network_->Rewarded();
    if (rewardedSubscriptions_.size() == 6) {
        rewarded.OnAdLoaded.Unsubscribe(rewardedSubscriptions_[0]);
        rewarded.OnAdLoadFailed.Unsubscribe(rewardedSubscriptions_[1]);
        rewarded.OnAdOpened.Unsubscribe(rewardedSubscriptions_[2]);
        rewarded.OnAdOpenFailed.Unsubscribe(rewardedSubscriptions_[3]);
        rewarded.OnAdClosed.Unsubscribe(rewardedSubscriptions_[4]);
        rewarded.OnAdEarned.Unsubscribe(rewardedSubscriptions_[5]);
    }
    interstitialSubscriptions_.clear();
    rewardedSubscriptions_.clear();
    // With the pointer cleared, later load requests return without touching the network, and a
    // second OnDestroy stops at its first line.
    network_ = nullptr;
}

void AdsManager::SubscribeNetworkWideHandlers() {
    // Once per network: every scene's AdsManager starts the network again, and handlers added
    // by each would pile up, logging every reply and setting the user identifier once per scene seen.
    if (network_->gameHandlersSubscribed) return;
    network_->gameHandlersSubscribed = true;
    // The handler below captures this local copy of the pointer and not `this`, because it stays
    // subscribed after the component that added it is destroyed.
    AdNetwork* network = network_;
    network->OnAppForeground.Subscribe(&OnAppForeground);
    network->OnConsentFlowFinished.Subscribe(&OnConsentFlowFinished);
    network->OnInitialized.Subscribe(
        [network](const AdInitResult& result) { OnSdkInitialized(*network, result); });
}

// --- Banner ---

void AdsManager::LoadBannerAds() {
    if (!network_) return;
    // Must come before bannerAdView is overwritten: the old subscriptions can be removed only
    // through the banner they were made on. On the first call there is no banner yet and this does
    // nothing.
    UnsubscribeBanner();
    bannerAdView = network_->CreateBanner(AdBannerSize::Adaptive, AdBannerPosition::BottomCenter);
    if (!bannerAdView) return;
    // Subscribed before Load, so that neither a success nor a failure can arrive unheard.
    SubscribeBanner();
    bannerAdView->Load();
}

void AdsManager::ShowBannerAds() {
    if (bannerAdView) bannerAdView->Show();
}

void AdsManager::HideBannerAds() {
    if (bannerAdView) bannerAdView->Hide();
}

// Needs a non-null bannerAdView, which LoadBannerAds checks first. UnsubscribeBanner relies on
// these five entries and their order.
void AdsManager::SubscribeBanner() {
    AdBanner& banner = *bannerAdView;
    bannerSubscriptions_ = {
        banner.OnAdLoaded.Subscribe([this] { OnBannerAdLoadedEvent(); }),
        banner.OnAdFailedToLoad.Subscribe([this](const AdError& e) { OnBannerAdFailedToLoadEvent(e); }),
        banner.OnAdOpened.Subscribe([this] { OnBannerAdOpenedEvent(); }),
        banner.OnAdOpenFailed.Subscribe([this](const AdError& e) { OnBannerAdOpenFailedEvent(e); }),
        banner.OnAdClosed.Subscribe([this] { OnBannerAdClosedEvent(); }),
    };
}

void AdsManager::UnsubscribeBanner() {
    // The list is cleared at the end, so a repeated call finds size 0 and returns.
    if (!bannerAdView || bannerSubscriptions_.size() != 5) return;
    AdBanner& banner = *bannerAdView;
    banner.OnAdLoaded.Unsubscribe(bannerSubscriptions_[0]);
    banner.OnAdFailedToLoad.Unsubscribe(bannerSubscriptions_[1]);
    banner.OnAdOpened.Unsubscribe(bannerSubscriptions_[2]);
    banner.OnAdOpenFailed.Unsubscribe(bannerSubscriptions_[3]);
    banner.OnAdClosed.Unsubscribe(bannerSubscriptions_[4]);
    bannerSubscriptions_.clear();
}

void AdsManager::OnBannerAdLoadedEvent() {
    Log::Info("AdsManager: banner ad loaded");
    // Called by name, so the string has to follow any renaming of the registered operation.
    if (showBannerWhenLoaded) Invoke("ShowBannerAds", 2.0f);
}

void AdsManager::OnBannerAdFailedToLoadEvent(const AdError& error) {
    Log::Info("AdsManager: banner ad failed to load: {}", error.message);
    // The retry builds a new banner and drops the handlers of this one. Delaying it spaces the
    // attempts and keeps that swap out of the failed banner's own callback.
    Invoke("LoadBannerAds", 5.0f);
}

void AdsManager::OnBannerAdOpenedEvent() {
    Log::Info("AdsManager: banner ad opened");
}

void AdsManager::OnBannerAdOpenFailedEvent(const AdError& error) {
    Log::Info("AdsManager: banner ad failed to open: {}", error.message);
}

void AdsManager::OnBannerAdClosedEvent() {
    Log::Info("AdsManager: banner ad closed");
}

// --- Interstitial ---

void AdsManager::LoadInterstitialAds() {
    if (network_) network_->Interstitial().Load();
}

void AdsManager::ShowInterstitialAds() {
    Log::Info("AdsManager: interstitial requested");
    if (!network_) return;
    AdInterstitial& interstitial = network_->Interstitial();
    // When nothing is loaded this call only starts a load. The loaded handler just logs, so
    // showing that ad takes another request.
    if (interstitial.IsLoaded()) {
        interstitial.Show();
    } else {
        LoadInterstitialAds();
    }
}

void AdsManager::OnInterstitialAdLoadedEvent() {
    Log::Info("AdsManager: interstitial ad loaded");
}

void AdsManager::OnInterstitialAdLoadFailedEvent(const AdError& error) {
    Log::Info("AdsManager: interstitial ad failed to load: {}", error.message);
    LoadInterstitialAds();  // the network's delay option spaces the attempts
}

void AdsManager::OnInterstitialAdOpenedEvent() {
    Log::Info("AdsManager: interstitial ad opened");
}

void AdsManager::OnInterstitialAdOpenFailedEvent(const AdError& error) {
    Log::Info("AdsManager: interstitial ad failed to open: {}", error.message);
    LoadInterstitialAds();
    // No close event is relied on after a failed opening, so the clock is restarted here as it is
    // after a close.
    RestartTime();
}

void AdsManager::OnInterstitialAdClosedEvent() {
    Log::Info("AdsManager: interstitial ad closed");
    LoadInterstitialAds();
    RestartTime();
}

// --- Rewarded ---

void AdsManager::LoadRewardedAds() {
    if (network_) network_->Rewarded().Load();
    // Runs even without a network. Whoever wants a reward paid must therefore set the kind after
    // any load, and the earned handler must read it before starting the next one.
    currentRewardedAdsType = RewardedAdsType::none;
}

void AdsManager::ShowRewardedAds() {
    // A ready ad is shown without starting a load. In every other case, a missing network
    // included, the loading panel goes up and a load is requested, which also clears the reward
    // kind.
    if (network_ && network_->Rewarded().IsLoaded()) {
        network_->Rewarded().Show();
        return;
    }
    if (GameManager::instance) GameManager::instance->ShowLoadingPanel();
    LoadRewardedAds();
}

void AdsManager::ShowInterstitialAdsToUser() {
    ShowInterstitialAds();
}

void AdsManager::ShowCoinRewardedAdsToUser() {
    ShowRewardedAds();
    // After the show request: a load it starts resets the kind, and the network replies later.
    currentRewardedAdsType = RewardedAdsType::coin;
}

void AdsManager::ShowTimeRewardedAdsToUser() {
    ShowRewardedAds();
    // Set last, as for coins. With no ad ready, ShowRewardedAds ends in a load that leaves the
    // kind at none, and this line then makes it time; set earlier, it would be lost.
    currentRewardedAdsType = RewardedAdsType::time;
}

void AdsManager::OnRewardAdLoadedEvent() {
    Log::Info("AdsManager: rewarded ad loaded");
}

void AdsManager::OnRewardAdLoadFailedEvent(const AdError& error) {
    Log::Info("AdsManager: rewarded ad failed to load: {}", error.message);
    LoadRewardedAds();
}

void AdsManager::OnRewardAdOpenedEvent() {
    Log::Info("AdsManager: rewarded ad opened");
}

void AdsManager::OnRewardAdOpenFailedEvent(const AdError& error) {
    Log::Info("AdsManager: rewarded ad failed to open: {}", error.message);
    LoadRewardedAds();
    Invoke("ShowRewardedAds", 5.0f);
}

void AdsManager::OnRewardAdClosedEvent() {
    Log::Info("AdsManager: rewarded ad closed");
    LoadRewardedAds();
    RestartTime();
}

void AdsManager::OnRewardAdEarnedEvent() {
    Log::Info("AdsManager: rewarded ad earned");
    // The kind decides the payment: time adds secondsToAddPerAd and takes down the lose screen so
    // play can go on, coin adds CoinTOGive, and none pays nothing.
    if (currentRewardedAdsType == RewardedAdsType::time) {
        if (TImeManager::instance) TImeManager::instance->AddTime(secondsToAddPerAd);
        if (LevelCompleteManager::Instance) LevelCompleteManager::Instance->HideLoseUI();
    } else if (currentRewardedAdsType == RewardedAdsType::coin) {
        if (CoinManager::instance) CoinManager::instance->AddCoin(CoinTOGive);
    }
    // Cleared once paid, so another earned event gives nothing until the player asks for a reward
    // again.
    currentRewardedAdsType = RewardedAdsType::none;
    RestartTime();
    if (GameManager::instance) GameManager::instance->HideLoadingPanel();
    LoadRewardedAds();
}

// --- Network settings ---

void AdsManager::OpenNetworkSettings() {
    try {
        OpenWirelessSettings();
    } catch (const std::exception& error) {
        // A button is the caller: the failure ends here, in the log, and the game goes on.
        Log::Error("AdsManager: could not open the network settings: {}", error.what());
    }
}

}  // namespace luvora
