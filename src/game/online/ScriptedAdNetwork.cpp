// The scripted ad network.
#include "game/online/ScriptedAdNetwork.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace luvora {
namespace {

// Plays the part of an advertising service from scripted outcomes: requests are noted in `calls`,
// and answers are raised as events from work posted to the engine's main-thread queue, not inside
// the request itself. Interstitial and rewarded advertisements share one load-and-show state
// machine whose script and on-show flag live in the network, while banners are separate objects
// owned by whoever created them. A full-screen advertisement must be loaded before each show,
// because showing uses the load up. Posted work carries a weak reference to a liveness token, so a
// reply lapses when the network or banner is destroyed first.
const AdError kNoFill{204, "no fill"};
const AdError kNothingLoaded{-24, "no advertisement is loaded"};
const AdError kOpenFailed{-23, "the advertisement failed to open"};

double Now() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->clock().unscaledTime() : 0.0;
}

/// Posts `work` for the next frame; it is dropped when `alive` has gone meanwhile.
template <typename Work>
void PostGuarded(std::weak_ptr<bool> alive, Work work) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    engine->mainThread().Post([alive, work = std::move(work)]() mutable {
        if (alive.lock()) work();
    });
}

/// Posts `work` once the engine's real-time clock reaches `dueAt` (polled once a frame).
template <typename Work>
void PostAt(std::weak_ptr<bool> alive, double dueAt, Work work) {
    PostGuarded(alive, [alive, dueAt, work = std::move(work)]() mutable {
        // The time is tested only inside posted work, so even a delay of 0 answers through the
        // queue. Until `dueAt` the work is moved into a fresh post for the next poll.
        if (Now() >= dueAt) {
            work();
        } else {
            PostAt(alive, dueAt, std::move(work));
        }
    });
}

}  // namespace

// Outcomes leave the front of the queue one per finished load. With loads {false, true} and fills
// true, the first load fails, the second fills, and later ones fill by default.
bool ScriptedAdNetwork::Script::TakeLoad() {
    if (loads.empty()) return fills;
    const bool outcome = loads.front();
    loads.pop_front();
    return outcome;
}

bool ScriptedAdNetwork::Script::TakeOpen() {
    if (opens.empty()) return true;
    const bool outcome = opens.front();
    opens.pop_front();
    return outcome;
}

double ScriptedAdNetwork::LoadDelayAfter(int failures) {
    if (failures <= 0) return 0;
    // The delay doubles with each failure: 1 gives 1 s, 3 gives 4 s, 6 gives 32 s, and 7 gives 64,
    // cut to 60. Limiting the exponent keeps a long run of failures from growing the number
    // further.
    return std::min(60.0, std::ldexp(1.0, std::min(failures, 7) - 1));
}

/// What the interstitial and the rewarded advertisement share: a load that answers as the script
/// says (spaced after failures when the delay option is on), and a show that fails when nothing is
/// loaded, one is on show already or the script says so, and else opens. How a shown one ends is
/// the kind's own.
template <class Interface>
class ScriptedAdNetwork::FullScreen : public Interface {
public:
    FullScreen(ScriptedAdNetwork& network, std::string name, Script& script, bool& showing)
        : network_(network), name_(std::move(name)), script_(script), showing_(showing) {}

    void Load() override {
        network_.Record(name_ + " Load");
        // A load during another is still recorded but starts nothing, so it takes no outcome from
        // the script.
        if (loading_) return;
        loading_ = true;
        const double delay = network_.delayLoadAfterFailure ? LoadDelayAfter(failures_) : 0.0;
        const double dueAt = Now() + delay;
        PostAt(network_.alive_, dueAt, [this] {
            // The flag, and below it the failure count, change before the events are raised, so a
            // handler may call Load() again at once and get the new delay: 1 s after the first
            // failure when spacing is on.
            loading_ = false;
            if (script_.TakeLoad()) {
                loaded_ = true;
                failures_ = 0;
                this->OnAdLoaded.Raise();
            } else {
                ++failures_;
                this->OnAdLoadFailed.Raise(kNoFill);
            }
        });
    }

    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        network_.Record(name_ + " Show");
        // A refused show leaves the loaded state and the script's open outcomes untouched.
        if (!loaded_ || showing_) {
            PostGuarded(network_.alive_, [this] { this->OnAdOpenFailed.Raise(kNothingLoaded); });
            return;
        }
        // Cleared before the outcome is taken, so an advertisement that fails to open is used up
        // too and needs another load.
        loaded_ = false;
        if (!script_.TakeOpen()) {
            PostGuarded(network_.alive_, [this] { this->OnAdOpenFailed.Raise(kOpenFailed); });
            return;
        }
        // Set now, though OnAdOpened comes later: a second Show() before then is refused, and
        // CloseInterstitial(), reached through Opened(), needs the flag. Opened() comes last so
        // that the ending is queued behind the open.
        showing_ = true;
        PostGuarded(network_.alive_, [this] { this->OnAdOpened.Raise(); });
        Opened();
    }

protected:
    /// Right after the open is posted: ends the showing, unless the test holds it on screen.
    virtual void Opened() = 0;

    ScriptedAdNetwork& network_;

private:
    std::string name_;  ///< "Interstitial" or "Rewarded", as recorded in `calls`
    Script& script_;
    bool& showing_;  ///< the network's flag for this kind
    bool loading_ = false;
    bool loaded_ = false;
    int failures_ = 0;  ///< failed loads in a row
};

class ScriptedAdNetwork::ScriptedInterstitial : public FullScreen<AdInterstitial> {
public:
    explicit ScriptedInterstitial(ScriptedAdNetwork& network)
        : FullScreen(network, "Interstitial", network.interstitialScript, network.interstitialShowing_) {}
    // The flag belongs to the network, so switching it here spaces rewarded loads as well.
    void SetDelayLoadAfterFailure(bool enabled) override {
        network_.delayLoadAfterFailure = enabled;
        network_.Record(enabled ? "SetDelayLoadAfterFailure on" : "SetDelayLoadAfterFailure off");
    }

private:
    void Opened() override {
        if (!network_.holdInterstitial) network_.CloseInterstitial();
    }
};

class ScriptedAdNetwork::ScriptedRewarded : public FullScreen<AdRewarded> {
public:
    explicit ScriptedRewarded(ScriptedAdNetwork& network)
        : FullScreen(network, "Rewarded", network.rewardedScript, network.rewardedShowing_) {}

private:
    void Opened() override {
        // The ending is chosen when the show starts; changing rewardedEnding afterwards doesn't
        // alter a showing whose end is already posted.
        if (network_.rewardedEnding != RewardedEnding::Held) network_.EndRewarded(network_.rewardedEnding);
    }
};

// Both objects keep references to this network's scripts and flags. The flags are declared after
// these pointers, so the constructors may bind them but must not read them.
ScriptedAdNetwork::ScriptedAdNetwork()
    : interstitial_(std::make_unique<ScriptedInterstitial>(*this)),
      rewarded_(std::make_unique<ScriptedRewarded>(*this)) {}

// Defined here because the header only forward-declares the two classes that the unique_ptr
// members delete.
ScriptedAdNetwork::~ScriptedAdNetwork() = default;

int ScriptedAdNetwork::Count(std::string_view call) const {
    // Matches whole entries: "Banner 1 Load" is counted, a bare "Load" is not.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ScriptedAdNetwork::Record(std::string call) {
    calls.push_back(std::move(call));
}

void ScriptedAdNetwork::SetBuildConfiguration(const AdBuildConfiguration& configuration) {
    Record("SetBuildConfiguration");
    buildConfiguration = configuration;
}

void ScriptedAdNetwork::Init() {
    Record("Init");
    // Consent finishes before initialization is reported, even when either carries an error. The
    // errors and build configuration are read when this work runs, so changes made after Init()
    // but before then still count.
    PostGuarded(alive_, [this] {
        OnConsentFlowFinished.Raise(consentError);
        AdInitResult result;
        if (initError) {
            result.error = initError;
        } else {
            result.configuration = AdSdkConfiguration{"", buildConfiguration.privacyDialogEnabled,
                                                      buildConfiguration.trackingAuthorizationPromptEnabled};
        }
        OnInitialized.Raise(result);
    });
}

void ScriptedAdNetwork::SetUserId(const std::string& id) {
    Record("SetUserId " + id);
    userId = id;
}

std::unique_ptr<AdBanner> ScriptedAdNetwork::CreateBanner(AdBannerSize, AdBannerPosition) {
    // Numbers start at 1 and aren't reused after a banner is destroyed, so entries in `calls` stay
    // unambiguous.
    auto banner = std::make_unique<Banner>(*this, ++bannersMade_);
    Record("Banner " + std::to_string(banner->number()) + " Create");
    return banner;
}

AdInterstitial& ScriptedAdNetwork::Interstitial() {
    return *interstitial_;
}
AdRewarded& ScriptedAdNetwork::Rewarded() {
    return *rewarded_;
}

void ScriptedAdNetwork::CloseInterstitial() {
    if (!interstitialShowing_) return;
    // The interstitial counts as showing until this work runs; the flag drops before OnAdClosed so
    // that a handler can show the next loaded one.
    PostGuarded(alive_, [this] {
        interstitialShowing_ = false;
        interstitial_->OnAdClosed.Raise();
    });
}

void ScriptedAdNetwork::FinishRewarded(RewardedEnding ending) {
    if (rewardedShowing_ && ending != RewardedEnding::Held) EndRewarded(ending);
}

void ScriptedAdNetwork::EndRewarded(RewardedEnding ending) {
    PostGuarded(alive_, [this, ending] {
        rewardedShowing_ = false;
        // Watched raises earned then closed, EarnedAfterClose the reverse, and ClosedEarly only
        // closed.
        if (ending == RewardedEnding::Watched) rewarded_->OnAdEarned.Raise(AdReward{"reward", 1});
        rewarded_->OnAdClosed.Raise();
        if (ending == RewardedEnding::EarnedAfterClose) rewarded_->OnAdEarned.Raise(AdReward{"reward", 1});
    });
}

ScriptedAdNetwork::Banner::Banner(ScriptedAdNetwork& network, int number)
    : network_(network), number_(number) {
    network_.banners_.push_back(this);
}

// Uses the network for the list and the record, so a banner must be destroyed before its network.
ScriptedAdNetwork::Banner::~Banner() {
    std::erase(network_.banners_, this);
    network_.Record("Banner " + std::to_string(number_) + " Destroy");
}

void ScriptedAdNetwork::Banner::Load() {
    network_.Record("Banner " + std::to_string(number_) + " Load");
    // Guarded by the banner's own token, since it can go while the network lives on. Each call
    // takes one outcome, and a failure leaves an earlier `loaded_` as it was.
    PostGuarded(alive_, [this] {
        if (network_.bannerScript.TakeLoad()) {
            loaded_ = true;
            OnAdLoaded.Raise();
        } else {
            OnAdFailedToLoad.Raise(kNoFill);
        }
    });
}

void ScriptedAdNetwork::Banner::Show() {
    network_.Record("Banner " + std::to_string(number_) + " Show");
    shown_ = true;
}

void ScriptedAdNetwork::Banner::Hide() {
    network_.Record("Banner " + std::to_string(number_) + " Hide");
    shown_ = false;
}

void ScriptedAdNetwork::Banner::Click(bool opens) {
    PostGuarded(alive_, [this, opens] {
        if (!opens) {
            OnAdOpenFailed.Raise(kOpenFailed);
            return;
        }
        OnAdOpened.Raise();
        OnAdClosed.Raise();
    });
}

}  // namespace luvora
