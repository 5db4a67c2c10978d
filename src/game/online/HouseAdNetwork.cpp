// The house ad network: one worker for the server's ad routes, slots that load and show, the
// privacy dialog at the first start.
#include "game/online/HouseAdNetwork.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "game/online/AdPrivacyDialog.h"
#include "game/online/CurlWorker.h"
#include "game/online/HouseAdOverlay.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <variant>

namespace luvora {

using nlohmann::json;

/// What the replies still queued hold on to: they find the network gone when it is.
struct HouseAdNetwork::Shared {
    // Set by the network's constructor and cleared by its destructor. Slots and queued replies
    // share this struct and read the pointer through it, so they hold no pointer that could
    // outlive the network.
    HouseAdNetwork* network = nullptr;
    bool connected = true;  ///< false after Disconnect(): the scenes are the engine's to tear down
};

/// One request of the worker: a creative of `kind` with its media, or (kind empty) a POST of
/// `body` to `path`. `done` runs on the main thread.
struct HouseAdNetwork::Job {
    // Decides how Send() treats the job: an empty kind posts an event and logs a failure, anything
    // else fetches a creative and hands the outcome to `done`.
    std::string kind;
    std::string path;
    std::string body;
    std::function<void(const LoadOutcome&)> done;
};

namespace {

constexpr const char* kMediaPrefix = "/v1/ads/media/";

/// What went wrong with a request that had no usable answer or not the status expected.
std::string Failure(const CurlWorker::Answer& answer) {
    // A transport problem wins over the status, since without an answer the status is 0. A plain
    // refusal with status 404 reads "HTTP 404".
    return answer.problem.empty() ? "HTTP " + std::to_string(answer.status) : answer.problem;
}

// Reads a required text field. It throws on a missing, wrongly typed, empty or oversized value,
// and FetchCreative() turns that into a bad-reply error. The limit counts bytes, so a title in a
// multi-byte script reaches it with fewer characters.
std::string TextField(const json& reply, const char* name, std::size_t maxBytes) {
    const auto found = reply.find(name);
    if (found == reply.end() || !found->is_string())
        throw std::runtime_error(fmt::format("no text \"{}\"", name));
    std::string text = found->get<std::string>();
    if (text.empty() || text.size() > maxBytes)
        throw std::runtime_error(fmt::format("\"{}\" is empty or too long", name));
    return text;
}

// Accepts 1 to 64 letters, digits, '-', '_' or '.', with no "..". So "skins_01.png" passes, while
// "a/b.png" and "..x" do not. Both the creative's id and its media name go through this before
// they become part of a path.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

/// The creative a 200 reply describes; throws std::runtime_error naming what is wrong.
HouseCreative ReadCreative(const std::string& body, const std::string& kind) {
    // The `false` turns parse exceptions off: malformed text gives a discarded value, which the
    // next line tests.
    const json reply = json::parse(body, nullptr, false);
    if (reply.is_discarded()) throw std::runtime_error("reply is not JSON");
    if (!reply.is_object()) throw std::runtime_error("reply is not an object");
    HouseCreative creative;
    creative.id = TextField(reply, "id", 64);
    // Report() puts the id into the event's request path, so it has to be free of slashes and
    // other separators.
    if (!PlainFileName(creative.id)) throw std::runtime_error("\"id\" is not a plain name");
    creative.kind = TextField(reply, "kind", 16);
    // The slot that asked stores whatever arrives without looking at its kind again, so a mismatch
    // has to stop here.
    if (creative.kind != kind) throw std::runtime_error("a " + creative.kind + " came for a " + kind);
    creative.mediaType = TextField(reply, "mediaType", 16);
    if (creative.mediaType != "picture" && creative.mediaType != "clip")
        throw std::runtime_error("\"mediaType\" is neither picture nor clip");
    // The rewarded slot hands its media to the overlay as a clip, so a picture would not fit
    // there.
    if (kind == "rewarded" && creative.mediaType != "clip") throw std::runtime_error("a rewarded picture");
    if (creative.mediaType == "clip") {
        const auto duration = reply.find("duration");
        if (duration == reply.end() || !duration->is_number())
            throw std::runtime_error("a clip without its duration");
        creative.duration = duration->get<double>();
        // Above 0 and up to 60 seconds inclusive: 60 passes, 0 and 60.5 do not. Pictures skip this
        // check and keep a duration of 0.
        if (!(creative.duration > 0 && creative.duration <= 60))
            throw std::runtime_error("\"duration\" out of range");
    }
    creative.title = TextField(reply, "title", 120);
    creative.callToAction = TextField(reply, "callToAction", 40);
    creative.feature = TextField(reply, "feature", 32);
    // Only our own media route, and a plain name: the reply never chooses a path on the device.
    const std::string url = TextField(reply, "mediaUrl", 200);
    // "/v1/ads/media/a.png" leaves "a.png". Any other beginning leaves an empty name, which
    // PlainFileName() refuses, so one check covers both cases.
    const std::string name = url.starts_with(kMediaPrefix) ? url.substr(std::strlen(kMediaPrefix)) : "";
    if (!PlainFileName(name)) throw std::runtime_error("\"mediaUrl\" is not one of the server's media files");
    creative.localPath = name;  // made a full path once saved
    return creative;
}

/// Writes `bytes` to `path` through a temporary file, so a half-written picture is never shown.
bool SaveFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    // An error here is not examined at once: if the folder is really unusable, opening the file
    // below fails and the function returns false.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner scope closes the stream before the rename, because Windows does not rename a
        // file that is still open this way. A failed open also leaves the stream in a failed
        // state, so the test after the write catches it.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    // The rename replaces an older file of the same name in one step. With the error_code overload
    // a failure comes back as a value, not an exception.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// These words go into the settings store, and the readers compare with "granted", so changing them
// would make stored consent read as refused.
const char* StateName(bool consent) {
    return consent ? "granted" : "denied";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Slots: one load at a time, its outcome, and the spacing of loads after failures.

class HouseAdNetwork::Slot {
public:
    // Registers the slot so that Poll() can start its delayed load and Disconnect() can detach it.
    // The list holds raw pointers, which the destructor has to take out again.
    Slot(std::shared_ptr<Shared> shared, std::string kind, bool spaced)
        : shared_(std::move(shared)), kind_(std::move(kind)), spaced_(spaced) {
        if (HouseAdNetwork* network = shared_->network) network->slots.push_back(this);
    }
    // Clearing the token first makes queued replies and posted work skip this slot. Erasing it
    // from the list then keeps Poll() from reaching a dead object.
    virtual ~Slot() {
        *token_ = nullptr;
        if (HouseAdNetwork* network = shared_->network) std::erase(network->slots, this);
    }
    // Not copyable: the network's list and the token both hold this object's address.
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    /// One load at a time; with the delay option on, the load after a failure waits its turn.
    void RequestLoad() {
        HouseAdNetwork* network = shared_->network;
        // A call while a load is waiting or under way is dropped, so repeated calls neither queue
        // a second request nor push back a delay already running.
        if (!network || state_ != State::Idle) return;
        if (creative_) {
            Later([this] { Loaded(); });  // already holds one: says so again, like a fresh load
            return;
        }
        if (spaced_ && network->delayLoadAfterFailure() && failures_ > 0) {
            state_ = State::Waiting;
            // The delay counts from the failure, not from this call. After a third failure at
            // second 100 the load may start at 104. Asked for at 102 it waits; asked for at 110 it
            // starts at once through the PollDue() below.
            startAt_ = lastFailure_ + RetryDelay(failures_);
            PollDue(network->Now());
            return;
        }
        Start();
    }

    // Cheap to call every frame: it acts just in the Waiting state, and Start() leaves that state,
    // so one delay starts one load.
    void PollDue(double now) {
        if (state_ == State::Waiting && now >= startAt_) Start();
    }

    // True from a successful load on. A full-screen slot gives its creative up in Show(); a banner
    // keeps it, so its later loads report the same one again.
    bool loaded() const { return creative_.has_value(); }
    /// The network disconnects: take what is on screen away now, while the engine still runs.
    virtual void Detach() {}

protected:
    virtual void Loaded() = 0;
    virtual void LoadFailed(const AdError& error) = 0;

    /// Runs `work` during the next reply phase, unless this slot is gone by then.
    void Later(std::function<void()> work) {
        HouseAdNetwork* network = shared_->network;
        if (!network) return;
        // Two guards apply when the work runs: the network's own Later() drops it after a
        // disconnect, and the token drops it when this slot has been destroyed. The token is
        // copied into the closure because `this` may be dangling by then.
        network->Later([token = token_, work = std::move(work)] {
            if (*token) work();
        });
    }
    /// The network while it is connected, else none.
    HouseAdNetwork* network() const { return shared_->connected ? shared_->network : nullptr; }

    std::shared_ptr<Shared> shared_;
    std::string kind_;
    std::optional<HouseCreative> creative_;

private:
    bool spaced_;  ///< obeys the delay option (the full-screen kinds; the game spaces banners itself)
    enum class State { Idle, Waiting, Requesting };

    void Start() {
        HouseAdNetwork* network = shared_->network;
        state_ = State::Requesting;
        // The reply can arrive after the slot is destroyed, so it finds the slot through the token
        // and not through a captured `this`.
        network->Enqueue({kind_, "", "", [token = token_](const LoadOutcome& outcome) {
                              if (Slot* slot = *token) slot->Finished(outcome);
                          }});
    }

    void Finished(const LoadOutcome& outcome) {
        // Back to Idle before any event is raised, so a handler may call Load() again from inside
        // it.
        state_ = State::Idle;
        if (const auto* creative = std::get_if<HouseCreative>(&outcome)) {
            failures_ = 0;
            // Stored before Loaded() runs, so a handler of the loaded event can show the
            // advertisement right away.
            creative_ = *creative;
            Loaded();
            return;
        }
        ++failures_;
        // Count and time are updated before the failure event, because a handler that loads again
        // at once has its delay computed from them.
        if (HouseAdNetwork* network = shared_->network) lastFailure_ = network->Now();
        LoadFailed(std::get<AdError>(outcome));
    }

    // Shared with each closure that may outlive the slot. It points to this slot until the
    // destructor clears it.
    std::shared_ptr<Slot*> token_ = std::make_shared<Slot*>(this);
    State state_ = State::Idle;
    // Consecutive failures: a success resets it to 0, and with it the delay.
    int failures_ = 0;
    double lastFailure_ = 0;
    double startAt_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The banner: a strip at the bottom centre; the caller owns it.

class HouseAdNetwork::Banner : public AdBanner, public Slot {
public:
    // The last argument leaves banners out of the delay option, so a banner's load after a failure
    // starts at once.
    explicit Banner(std::shared_ptr<Shared> shared) : Slot(std::move(shared), "banner", false) {}
    ~Banner() override { TakeDown(); }

    void Load() override { RequestLoad(); }
    // Showing before anything is loaded is allowed: the wish is remembered in `shown_`, and
    // Loaded() puts the strip up when the creative arrives.
    void Show() override {
        shown_ = true;
        PutUp();
    }
    void Hide() override {
        shown_ = false;
        TakeDown();
    }
    void Detach() override { TakeDown(); }

private:
    void Loaded() override {
        OnAdLoaded.Raise();
        // A handler of the event may already have called Show(). PutUp() then finds `overlay_` set
        // and does nothing, so no second strip opens.
        if (shown_) PutUp();
    }
    void LoadFailed(const AdError& error) override { OnAdFailedToLoad.Raise(error); }

    void PutUp() {
        if (!creative_ || overlay_ || !network() || !Engine::TryCurrent()) return;
        // The last two values, the clip's path and its duration, stay empty: a banner passes its
        // media as a picture.
        HouseAdView view{creative_->title, creative_->callToAction, creative_->localPath, "", 0};
        overlay_ =
            HouseAdOverlay::Open(HouseAdOverlay::Style::Banner, view, {[this] { Clicked(); }, nullptr});
        // Counted once per banner object, not per appearance: Show(), Hide(), Show() sends one
        // impression.
        if (!impressionReported_) {
            impressionReported_ = true;
            network()->Report(*creative_, "impression");
        }
    }

    void TakeDown() {
        // Once disconnected the engine tears the scenes down itself.
        if (HouseAdOverlay* overlay = overlay_.Get(); overlay && network() && Engine::TryCurrent())
            overlay->Dismiss();
        // Cleared even when nothing was dismissed, so that a later Show() can open a new strip.
        overlay_ = nullptr;
    }

    void Clicked() {
        if (!creative_ || !network()) return;
        Log::Info("House ads: the banner for the {} was tapped", creative_->feature);
        network()->Report(*creative_, "click");
        // Posted, so the game's handlers do not run inside the overlay's tap callback.
        Later([this] {
            OnAdOpened.Raise();
            OnAdClosed.Raise();  // what a house banner opens is the game itself
        });
    }

    bool shown_ = false;
    bool impressionReported_ = false;
    Ref<HouseAdOverlay> overlay_;
};

// ---------------------------------------------------------------------------------------------
// The interstitial and the rewarded advertisement: full screen, the game paused under them.

template <class Interface>
class HouseAdNetwork::FullScreen : public Interface, public Slot {
    // Settled at compile time, so one template serves both kinds; it picks the request's kind, the
    // overlay style and whether a reward exists.
    static constexpr bool kRewarded = std::is_same_v<Interface, AdRewarded>;

public:
    explicit FullScreen(std::shared_ptr<Shared> shared)
        : Slot(std::move(shared), kRewarded ? "rewarded" : "interstitial", true) {}
    ~FullScreen() override = default;  // its overlay goes with Disconnect() or with the engine

    void Load() override { RequestLoad(); }
    bool IsLoaded() const override { return loaded(); }

    void Show() override {
        HouseAdNetwork* network = this->network();
        if (!network) return;
        // One full-screen advertisement at a time across both kinds. A refusal leaves `creative_`
        // in place, so a loaded advertisement can still be shown later, and the failure is posted
        // rather than raised inside Show().
        if (!creative_ || network->fullScreen || !Engine::TryCurrent()) {
            const std::string why =
                creative_ ? "another advertisement is on show" : "no " + kind_ + " is loaded";
            Later([this, why] { this->OnAdOpenFailed.Raise(AdError{kAdErrorNotLoaded, why}); });
            return;
        }
        // A copy of its own, because clicks and the completion are reported after `creative_` is
        // emptied, and the next load may refill `creative_` while this one is still on screen.
        showing_ = *creative_;
        creative_.reset();  // shown once; the game loads the next
        // A rewarded advertisement fills the clip's path and leaves the picture empty; an
        // interstitial does the opposite.
        HouseAdView view{showing_.title, showing_.callToAction, kRewarded ? "" : showing_.localPath,
                         kRewarded ? showing_.localPath : "", showing_.duration};
        const auto style = kRewarded ? HouseAdOverlay::Style::Rewarded : HouseAdOverlay::Style::Interstitial;
        overlay_ = HouseAdOverlay::Open(style, view,
                                        {[this] { Clicked(); }, [this](bool watched) { Closed(watched); }});
        // Held by the network so that the other full-screen kind sees it in its own Show().
        // Closed() releases it.
        network->fullScreen = overlay_;
        // The game stands still under a full-screen advertisement, as it does on a phone.
        scaleBefore_ = Time::timeScale();
        // Delays between loads keep running meanwhile, since Now() uses unscaled time unless a
        // clock was supplied.
        Time::SetTimeScale(0.0f);
        network->Report(showing_, "impression");
        Later([this] { this->OnAdOpened.Raise(); });
    }

    void SetDelayLoadAfterFailure(bool enabled) {
        if (HouseAdNetwork* network = this->network()) network->SetDelayLoadAfterFailure(enabled);
    }

private:
    void Loaded() override { this->OnAdLoaded.Raise(); }
    void LoadFailed(const AdError& error) override { this->OnAdLoadFailed.Raise(error); }

    // A tap is logged and reported but raises no event and does not close the advertisement here.
    void Clicked() {
        if (HouseAdNetwork* network = this->network()) {
            Log::Info("House ads: the {} for the {} was tapped", kind_, showing_.feature);
            network->Report(showing_, "click");
        }
    }

    void Closed(bool watched) {
        HouseAdNetwork* network = this->network();
        if (!network) return;
        // Released before the closing event is posted; otherwise a handler that shows the next
        // advertisement would be refused.
        network->fullScreen = nullptr;
        overlay_ = nullptr;
        // Restored just when the scale is still 0. A game running at 0.5 goes to 0 and back to
        // 0.5, but if something else set it to 1 in the meantime, the 1 stays.
        if (Time::timeScale() == 0.0f) Time::SetTimeScale(scaleBefore_);
        // Closing a rewarded clip early gives false: no completion is reported and no reward
        // raised, just the closing event.
        const bool earned = kRewarded && watched;
        if (earned) network->Report(showing_, "completion");
        Later([this, earned] {
            // Resolved at compile time, so the interstitial's version of this code does not refer
            // to OnAdEarned.
            if constexpr (kRewarded) {
                if (earned) this->OnAdEarned.Raise(AdReward{"house", 1});  // before the close, always
            }
            this->OnAdClosed.Raise();
        });
    }

    HouseCreative showing_;
    Ref<HouseAdOverlay> overlay_;
    float scaleBefore_ = 1.0f;
};

namespace {
/// The interstitial's delay option belongs to the network: it spaces both full-screen kinds.
class HouseInterstitial final : public HouseAdNetwork::FullScreen<AdInterstitial> {
public:
    using FullScreen::FullScreen;
    void SetDelayLoadAfterFailure(bool enabled) override { FullScreen::SetDelayLoadAfterFailure(enabled); }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The network.

HouseAdNetwork::HouseAdNetwork(Options options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    // Has to come before the two slots are made, because their constructors register with the
    // network through this pointer.
    shared_->network = this;
    interstitial_ = std::make_unique<HouseInterstitial>(shared_);
    rewarded_ = std::make_unique<FullScreen<AdRewarded>>(shared_);
}

HouseAdNetwork::~HouseAdNetwork() {
    // First, because jobs on the worker use this object directly; joining the worker ends that use
    // before members are destroyed.
    Disconnect();
    // Both slots go while the shared pointer is still set, so their destructors can remove
    // themselves from `slots`.
    interstitial_.reset();
    rewarded_.reset();
    shared_->network = nullptr;  // banners the game still holds find it gone
}

void HouseAdNetwork::Connect(std::string baseUrl, MainThreadQueue& replies, std::string cacheFolder) {
    // `worker_` is kept after Disconnect(), so a network that was disconnected cannot be connected
    // again.
    if (replies_ || worker_) return;
    // Trailing slashes are stripped below because each request path begins with one; a base kept
    // as "host/" would give "host//v1/ads".
    baseUrl_ = std::move(baseUrl);
    cacheFolder_ = std::move(cacheFolder);
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    replies_ = &replies;
    // Started last: the worker reads `baseUrl_` and `cacheFolder_` without a lock, so both must be
    // final before it runs and stay unchanged afterwards.
    worker_ = std::make_unique<CurlWorker>(
        replies, CurlWorker::Timeouts{options_.connectTimeout, options_.requestTimeout});
}

void HouseAdNetwork::Disconnect() {
    if (!replies_) return;
    // Joins the worker before anything else is taken apart, so no job is still using the network
    // and no new reply is posted.
    worker_->Stop();
    if (Engine::TryCurrent()) {
        if (AdPrivacyDialog* dialog = dialog_.Get()) dialog->Dismiss();
        if (HouseAdOverlay* overlay = fullScreen.Get()) overlay->Dismiss();
        // Runs while the network still counts as connected, because a banner's TakeDown()
        // dismisses its strip just in that state.
        for (Slot* slot : slots) slot->Detach();
    }
    replies_ = nullptr;
    // Replies already in the main-thread queue check this flag when they run and then do nothing.
    shared_->connected = false;
}

double HouseAdNetwork::RetryDelay(int failures) {
    if (failures <= 0) return 0;
    // Doubles from one second: 1 failure gives 1, 3 give 4, 6 give 32, and 7 give 64, cut to 60.
    // Capping the exponent at 6 keeps the power small however many failures pile up.
    return std::min(60.0, std::ldexp(1.0, std::min(failures - 1, 6)));
}

double HouseAdNetwork::Now() const {
    // Unscaled, because a full-screen advertisement sets the time scale to 0 and scaled time would
    // stall the retry delays.
    return options_.clock ? options_.clock() : Time::unscaledTime();
}

// Counts event reports as well as loads. It is changed on the main thread alone, so it needs no
// lock.
bool HouseAdNetwork::HasRequestInFlight() const {
    return inFlight_ > 0;
}

HouseAdOverlay* HouseAdNetwork::fullScreenOverlay() const {
    return fullScreen.Get();
}

AdPrivacyDialog* HouseAdNetwork::privacyDialog() const {
    return dialog_.Get();
}

void HouseAdNetwork::Later(std::function<void()> work) {
    if (!replies_) return;
    // Checks the connection again when the work runs, since a disconnect may come between posting
    // and running. Holding `shared` rather than relying on `this` lets that check work even after
    // the network is destroyed.
    replies_->Post([shared = shared_, work = std::move(work)] {
        if (shared->network && shared->connected) work();
    });
}

void HouseAdNetwork::Enqueue(Job job) {
    if (!replies_) return;                             // not connected (yet, or any more)
    if (job.kind.empty() && baseUrl_.empty()) return;  // an event with nowhere to go
    // Raised after both early returns, so each counted job has a reply that lowers it again: the
    // one just below, or the one Send() returns.
    ++inFlight_;
    if (baseUrl_.empty()) {
        // No server: a no fill, delivered like any reply.
        auto done = std::move(job.done);
        const std::string kind = job.kind;
        Later([this, done = std::move(done), kind] {
            --inFlight_;
            if (done)
                done(AdError{kAdErrorUnavailable, "no ad server (--backend off): no " + kind + " to show"});
        });
        return;
    }
    // The closure may use `this` on the worker thread because Disconnect() joins the worker before
    // the network goes.
    worker_->Enqueue(
        [this, job = std::move(job)](CurlWorker::Connection& connection) { return Send(connection, job); });
}

// The empty kind marks an event job. A click on "skins_01" posts {"event":"click"} to
// /v1/ads/skins_01/events. A failed report is logged and not sent again.
void HouseAdNetwork::Report(const HouseCreative& creative, const char* event) {
    Enqueue({"", "/v1/ads/" + creative.id + "/events", json{{"event", event}}.dump(), nullptr});
}

// Runs on the worker and does the blocking part there. The function it returns runs on the main
// thread, where the count, the slots and the handlers belong.
std::function<void()> HouseAdNetwork::Send(CurlWorker::Connection& connection, const Job& job) {
    LoadOutcome outcome = AdError{};
    if (job.kind.empty()) {
        outcome = SendEvent(connection, job);
    } else {
        outcome = FetchCreative(connection, job.kind);
    }
    // Takes copies of what it needs, because the job and this call are gone by the time the main
    // thread runs it.
    return [shared = shared_, done = job.done, outcome = std::move(outcome), report = job.kind.empty()] {
        HouseAdNetwork* network = shared->network;
        if (!network || !shared->connected) return;
        // Lowered before `done`, so a handler asking HasRequestInFlight() no longer counts the
        // load it is being told about.
        --network->inFlight_;
        if (report) {
            // For events an error with an empty message stands for success, as SendEvent() returns
            // it.
            if (const auto* error = std::get_if<AdError>(&outcome); error && !error->message.empty())
                Log::Info("House ads: an event was not counted ({})", error->message);
            return;
        }
        if (done) done(outcome);
    };
}

AdError HouseAdNetwork::SendEvent(CurlWorker::Connection& connection, const Job& job) {
    const CurlWorker::Answer answer = connection.Perform({"POST", baseUrl_ + job.path, job.body, {}});
    // Just status 200 counts as success; another 2xx status is reported as a failure too.
    if (answer.problem.empty() && answer.status == 200) return AdError{};
    return AdError{kAdErrorUnreachable,
                   CurlWorker::OneLine(fmt::format("POST {}: {}", job.path, Failure(answer)))};
}

HouseAdNetwork::LoadOutcome HouseAdNetwork::FetchCreative(CurlWorker::Connection& connection,
                                                          const std::string& kind) {
    const std::string what = "GET /v1/ads?kind=" + kind;
    const CurlWorker::Answer answer = connection.Perform({"GET", baseUrl_ + "/v1/ads?kind=" + kind, "", {}});
    if (!answer.problem.empty())
        return AdError{kAdErrorUnreachable, CurlWorker::OneLine(what + ": " + answer.problem)};
    // Tested before the general status check, so that an empty offer gets its own error code and
    // is not mistaken for a server failure.
    if (answer.status == 204)
        return AdError{kAdErrorNoFill, "no fill: the server has no " + kind + " advertisement"};
    if (answer.status != 200)
        return AdError{kAdErrorUnreachable,
                       CurlWorker::OneLine(fmt::format("{}: HTTP {}", what, answer.status))};
    // Exceptions from reading the reply, fetching the media or saving it all end in the catch
    // below as a bad-reply error, so none escapes into the worker's loop.
    try {
        HouseCreative creative = ReadCreative(answer.body, kind);
        const std::string name = creative.localPath;
        const std::filesystem::path local = std::filesystem::path(cacheFolder_) / name;
        // Until here `localPath` held the bare media name; now it becomes the full path that the
        // overlay is given.
        creative.localPath = local.string();
        std::error_code missing;
        // Downloads unless this run already saved the name and the file is still there. A file
        // left by an earlier run is fetched anew, and one deleted meanwhile is fetched again. The
        // error_code keeps exists() from throwing.
        if (!savedMedia_.count(name) || !std::filesystem::exists(local, missing)) {
            const CurlWorker::Answer media =
                connection.Perform({"GET", baseUrl_ + kMediaPrefix + name, "", {}});
            if (!media.problem.empty() || media.status != 200 || media.body.empty())
                throw std::runtime_error(fmt::format("media {}: {}", name, Failure(media)));
            if (!SaveFile(local, media.body))
                throw std::runtime_error("media " + name + ": cannot be saved in " + cacheFolder_);
            // Remembered after a successful save, so a failed download or write is tried again by
            // the next load.
            savedMedia_.insert(name);
        }
        return creative;
    } catch (const std::exception& problem) {
        // The message can contain text from the server's reply, so OneLine() bounds its length and
        // keeps it on one line.
        return AdError{kAdErrorBadReply, CurlWorker::OneLine(what + ": " + problem.what())};
    }
}

void HouseAdNetwork::Poll() {
    // One reading for the whole pass, so all slots are measured against the same moment.
    const double now = Now();
    // By index: a load that starts may not change the list, but a handler of a later frame may.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i]->PollDue(now);
}

// Belongs before Init(), which reads the dialog and tracking settings from this copy.
void HouseAdNetwork::SetBuildConfiguration(const AdBuildConfiguration& configuration) {
    build_ = configuration;
}

void HouseAdNetwork::SetUserId(const std::string& userId) {
    userId_ = userId;  // kept in memory; the house ads' requests carry no identifier
}

// Each call makes a separate slot owned by the caller. Size and position are not used, as the
// house banner has one fixed layout.
std::unique_ptr<AdBanner> HouseAdNetwork::CreateBanner(AdBannerSize, AdBannerPosition) {
    return std::make_unique<Banner>(shared_);
}

AdInterstitial& HouseAdNetwork::Interstitial() {
    return *interstitial_;
}

AdRewarded& HouseAdNetwork::Rewarded() {
    return *rewarded_;
}

void HouseAdNetwork::Init() {
    if (dialog_) return;  // the dialog's answer finishes the start-up it is part of
    // Asks just when the build and the options allow it, no choice is stored yet and an engine
    // exists to show the dialog. Otherwise start-up finishes at once with whatever is stored.
    const bool ask = build_.privacyDialogEnabled && options_.askPrivacy &&
                     !PlayerPrefs::HasKey(kAdConsentKey) && Engine::TryCurrent();
    if (!ask) {
        if (build_.privacyDialogEnabled) Later([this] { OnConsentFlowFinished.Raise(std::nullopt); });
        FinishInit();
        return;
    }
    dialog_ = AdPrivacyDialog::Open(build_.privacyDialog, false, [this](bool consent, bool tracking) {
        // Stored before FinishInit(), which reads the choices back from the settings store to fill
        // the result.
        StoreChoice(consent, tracking);
        Later([this] { OnConsentFlowFinished.Raise(std::nullopt); });
        FinishInit();
    });
}

void HouseAdNetwork::ReopenPrivacyChoices() {
    if (dialog_ || !Engine::TryCurrent()) return;
    // The preset passed to the dialog is the tracking choice alone. Unlike in Init(), the answer
    // is just stored: neither the consent-flow event nor the initialized event is raised again.
    const bool stored = PlayerPrefs::GetString(kAdTrackingKey) == "granted";
    dialog_ = AdPrivacyDialog::Open(build_.privacyDialog, stored,
                                    [this](bool consent, bool tracking) { StoreChoice(consent, tracking); });
}

void HouseAdNetwork::StoreChoice(bool consent, bool tracking) {
    PlayerPrefs::SetString(kAdConsentKey, StateName(consent));
    PlayerPrefs::SetString(kAdTrackingKey, StateName(tracking));
    PlayerPrefs::Save();
    Log::Info("House ads: advertising consent {}, tracking {} (kept in the settings store)",
              StateName(consent), StateName(tracking));
}

void HouseAdNetwork::FinishInit() {
    AdSdkConfiguration configuration;
    // The settings are read just while an engine exists; without one the configuration keeps its
    // default values.
    if (Engine::TryCurrent()) {
        configuration.consentGiven = PlayerPrefs::GetString(kAdConsentKey) == "granted";
        // Tracking needs both the build's prompt setting and the player's stored choice, so a
        // stored "granted" does not count in a build with the prompt switched off.
        configuration.trackingAuthorized =
            build_.trackingAuthorizationPromptEnabled && PlayerPrefs::GetString(kAdTrackingKey) == "granted";
    }
    // The configuration is copied into the posted work, so the event carries the choices as they
    // were at this call.
    Later([this, configuration] { OnInitialized.Raise(AdInitResult{configuration, std::nullopt}); });
}

}  // namespace luvora
