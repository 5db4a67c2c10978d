// An ad network that plays a script: for tests and headless runs. Every advertisement fills and
// is watched to the end unless told otherwise; every call is recorded.
#pragma once

#include "game/online/AdNetwork.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

/// Replies come one frame later through the engine's main-thread queue, as a real network's
/// would; a load spaced by the delay option waits on the engine's real-time clock.
class ScriptedAdNetwork : public AdNetwork {
public:
    /// How a shown rewarded advertisement ends.
    enum class RewardedEnding {
        Watched,           ///< opened, earned, closed
        ClosedEarly,       ///< opened, closed without earned
        EarnedAfterClose,  ///< opened, closed, earned (a network breaking its promise)
        Held,              ///< opened; stays on screen until FinishRewarded()
    };

    /// Outcomes of one kind of advertisement: scripted ones first, then the default.
    struct Script {
        bool fills = true;       ///< a load without a scripted outcome fills
        std::deque<bool> loads;  ///< next load outcomes (true: fills)
        std::deque<bool> opens;  ///< next show outcomes (true: opens)
        bool TakeLoad();
        bool TakeOpen();
    };

    class Banner;

    ScriptedAdNetwork();
    ~ScriptedAdNetwork() override;

    Script bannerScript;
    Script interstitialScript;
    Script rewardedScript;
    RewardedEnding rewardedEnding = RewardedEnding::Watched;
    bool holdInterstitial = false;        ///< a shown interstitial stays until CloseInterstitial()
    std::optional<AdError> initError;     ///< Init() reports this instead of a configuration
    std::optional<AdError> consentError;  ///< the consent flow finishes with this error

    // What the game asked, in order: "Init", "SetUserId player", "Banner 1 Load",
    // "Interstitial Show", "Rewarded Load", "SetDelayLoadAfterFailure on"...
    std::vector<std::string> calls;
    int Count(std::string_view call) const;
    AdBuildConfiguration buildConfiguration;
    std::string userId;
    bool delayLoadAfterFailure = false;

    /// The banners alive now, oldest first (not owned).
    const std::vector<Banner*>& banners() const { return banners_; }
    /// Ends a held rewarded advertisement.
    void FinishRewarded(RewardedEnding ending);
    /// Closes a held interstitial.
    void CloseInterstitial();
    bool interstitialShowing() const { return interstitialShowing_; }
    bool rewardedShowing() const { return rewardedShowing_; }

    void SetBuildConfiguration(const AdBuildConfiguration& configuration) override;
    void Init() override;
    void SetUserId(const std::string& id) override;
    std::unique_ptr<AdBanner> CreateBanner(AdBannerSize size, AdBannerPosition position) override;
    AdInterstitial& Interstitial() override;
    AdRewarded& Rewarded() override;

    /// Seconds the next spaced load waits after `failures` failed loads in a row: 0, 1, 2, 4 ... 60.
    static double LoadDelayAfter(int failures);

    class Banner : public AdBanner {
    public:
        Banner(ScriptedAdNetwork& network, int number);
        ~Banner() override;
        void Load() override;
        void Show() override;
        void Hide() override;
        int number() const { return number_; }
        bool loaded() const { return loaded_; }
        bool shown() const { return shown_; }
        /// The player clicks it: opened, and closed again when `closes`.
        void Click(bool opens = true);

    private:
        ScriptedAdNetwork& network_;
        int number_;
        bool loaded_ = false;
        bool shown_ = false;
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    };

private:
    template <class Interface>
    class FullScreen;
    class ScriptedInterstitial;
    class ScriptedRewarded;
    void Record(std::string call);
    void EndRewarded(RewardedEnding ending);

    std::unique_ptr<ScriptedInterstitial> interstitial_;
    std::unique_ptr<ScriptedRewarded> rewarded_;
    std::vector<Banner*> banners_;
    int bannersMade_ = 0;
    bool interstitialShowing_ = false;
    bool rewardedShowing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace luvora
