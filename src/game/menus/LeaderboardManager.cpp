/*
 * Signs the player in to the backend, posts the total experience and fills the ranking labels,
 * with each step started by the reply to an earlier one. A known player's login leads through the
 * cloud save to the score post, the top list and the own rank; a new player is first asked for a
 * name, and the stored name leads to the same requests. The top list waits in pendingRows_ and
 * becomes rows over several updates, each row asking for its own win and death counts.
 * listGeneration_ ties those late replies to the list that asked for them.
 */
#include "game/menus/LeaderboardManager.h"

#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/online/NetworkWatcher.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace luvora {

// isPlayerLoggedIn and playerId are not registered here because the login replies set them at run
// time.
LUVORA_COMPONENT(LeaderboardManager) {
    type.Field("ContentTransform", &LeaderboardManager::ContentTransform)
        .Field("PlayerLeaderboardRowTemplate", &LeaderboardManager::PlayerLeaderboardRowTemplate)
        .Field("MyRankText", &LeaderboardManager::MyRankText)
        .Field("MyLevelText", &LeaderboardManager::MyLevelText)
        .Field("MyName", &LeaderboardManager::MyName)
        .Field("Mywin", &LeaderboardManager::Mywin)
        .Field("MyDeath", &LeaderboardManager::MyDeath)
        .Field("NameInputPanel", &LeaderboardManager::NameInputPanel)
        .Field("NameInputField", &LeaderboardManager::NameInputField)
        .Field("NameSummitButton", &LeaderboardManager::NameSummitButton)
        .Field("FailureText", &LeaderboardManager::FailureText)
        .Field("leaderboardname", &LeaderboardManager::leaderboardname)
        .Field("RowsPerFrame", &LeaderboardManager::RowsPerFrame);
}

namespace {

constexpr int kTopListSize = 100;
constexpr const char* kNoBackend = "the game runs without a backend";

/// Wraps a reply so that it runs only while the manager lives (the scene may be left before it).
template <typename Handler>
auto Guarded(LeaderboardManager* manager, Handler handler) {
    // The reply holds a Ref instead of a bare pointer and passes the manager to the handler by
    // reference, so handlers need not capture it. The parameter pack lets one wrapper serve the
    // login, name and list replies, whatever arguments they carry.
    return [self = Ref<LeaderboardManager>(manager), handler](const auto&... args) {
        if (self) handler(*self, args...);
    };
}

std::int32_t TotalExperience() {
    return PlayerLevelManager::Instance ? PlayerLevelManager::Instance->TotalExp() : 0;
}

/// A decimal count from a player's data; 0 when missing or not a decimal integer.
std::int32_t CountOf(const UserData& data, const std::string& key) {
    const auto found = data.find(key);
    if (found == data.end()) return 0;
    std::int32_t value = 0;
    const std::string& text = found->second;
    // The whole text must be consumed: "12" gives 12, while "12a", " 12", an empty text and a
    // number too large for 32 bits all give 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Labels may be unassigned, or destroyed while a reply was on its way, so an empty Ref is skipped.
void SetLabel(const Ref<Text>& label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

// A value of 2500 gives sqrt(25) = 5, and 899 gives 2 because the fraction is dropped. A negative
// value makes the root NaN, which the finite test turns into 0 before the cast to an integer could
// be undefined.
std::int32_t LeaderboardManager::LevelOf(std::int32_t value) {
    const float level = std::sqrt(static_cast<float>(value) / 100.0f);
    return std::isfinite(level) ? static_cast<std::int32_t>(std::floor(level)) : 0;
}

std::string LeaderboardManager::FormatNumber(std::int32_t value) {
    // The namespace qualifier is needed: the bare name would find this static method first and
    // call itself without end.
    return luvora::FormatNumber(value);
}

void LeaderboardManager::Awake() {
    // The manager that woke last is the one published; OnDestroy clears the pointer only while it
    // still names this object.
    instance = this;
    if (NameSummitButton) {
        // The input field is looked up at the click, not now. The handler holds a bare this, so
        // the id is kept for OnDestroy to remove it.
        submitSubscription_ =
            NameSummitButton->onClick.Subscribe([this] { ChangePlayerName(NameInputField.Get()); });
    }
}

void LeaderboardManager::OnEnable() {
    // Subscribed only while enabled and paired with OnDisable. The handler captures a bare this,
    // so it must not outlive the component.
    networkSubscription_ = NetworkWatcher::OnNetworkConnected.Subscribe([this] { TryLogin(); });
}

void LeaderboardManager::OnDisable() {
    NetworkWatcher::OnNetworkConnected.Unsubscribe(networkSubscription_);
}

void LeaderboardManager::OnDestroy() {
    if (NameSummitButton) NameSummitButton->onClick.Unsubscribe(submitSubscription_);
    // Another manager may have taken over the instance by now, and its pointer must stay.
    if (instance.Get() == this) instance = nullptr;
}

void LeaderboardManager::Start() {
    if (NameInputPanel && !NameInputPanel->activeInHierarchy()) NameInputPanel->SetActive(false);
    // The first attempt does not ask whether the network is reachable. If it fails,
    // isPlayerLoggedIn stays false, so the next network event tries again through TryLogin.
    Login();
}

void LeaderboardManager::TryLogin() {
    // The network can return many times in a session; once logged in, later events change nothing.
    if (isPlayerLoggedIn) return;
    if (Device::isReachable()) {
        Login();
    } else {
        Log::Info("No internet. Waiting...");
    }
}

void LeaderboardManager::Login() {
    Backend* backend = Backend::Current();
    if (!backend) {
        isPlayerLoggedIn = false;
        Log::Warning("Login failed: {}", kNoBackend);
        return;
    }
    backend->LoginWithCustomId(Device::uniqueIdentifier(), true,
                               Guarded(this, [](LeaderboardManager& self,
                                                const LoginResult& result) { self.OnLoginSuccess(result); }),
                               Guarded(this, [](LeaderboardManager& self, const std::string& report) {
                                   self.isPlayerLoggedIn = false;
                                   Log::Warning("Login failed: " + report);
                               }));
}

void LeaderboardManager::OnLoginSuccess(const LoginResult& result) {
    Log::Info("Login successful!");
    isPlayerLoggedIn = true;
    playerId = result.playerId;
    if (result.newlyCreated) {
        // A new player chooses a name first; the save below already mirrors the counters.
        if (NameInputPanel) NameInputPanel->SetActive(true);
        if (SaveManager::instance) SaveManager::instance->Save();
        // The score post and both rankings wait for a name: OnDisplayNameUpdateSuccess sends them
        // once the backend has stored it.
        return;
    }
    // Total experience is read when this runs, not when it is created, so a refresh called after
    // the cloud load posts the value of that moment. The Ref covers a scene that was left
    // meanwhile.
    auto refresh = [self = Ref<LeaderboardManager>(this)] {
        if (!self) return;
        self->UpdateScore(TotalExperience());
        self->GetLeaderboard();
        self->GetMyLeaderboardRank();
    };
    if (SaveManager::instance) {
        SaveManager::instance->LoadDataFromCloud(refresh);
    } else {
        refresh();
    }
}

void LeaderboardManager::ShowFailure(const std::string& text) {
    if (!FailureText) return;
    // Activating the object as well lets a label that starts hidden show its message.
    FailureText->gameObject().SetActive(true);
    FailureText->text = text;
}

// Sends the typed name to the backend. The panel closes only in the success reply, so after an
// empty name, a missing backend or a refusal the player can correct the text and submit again. A
// missing field counts as an empty name.
void LeaderboardManager::ChangePlayerName(InputField* name) {
    if (!name || name->text().empty()) {
        ShowFailure("Name cannot be empty");
        return;
    }
    Backend* backend = Backend::Current();
    if (!backend) {
        Log::Warning("Failed to update display name: {}", kNoBackend);
        ShowFailure("Retry");
        return;
    }
    backend->UpdateDisplayName(
        name->text(),
        Guarded(this, [](LeaderboardManager& self,
                         const std::string& stored) { self.OnDisplayNameUpdateSuccess(stored); }),
        Guarded(this, [](LeaderboardManager& self, const std::string& report) {
            Log::Warning("Failed to update display name: " + report);
            self.ShowFailure("Retry");
        }));
}

void LeaderboardManager::OnDisplayNameUpdateSuccess(const std::string& name) {
    Log::Info("Display name updated successfully to: " + name);
    if (NameInputPanel) NameInputPanel->SetActive(false);
    // From here a new player gets the requests that OnLoginSuccess sends for a known one.
    UpdateScore(TotalExperience());
    GetLeaderboard();
    if (SaveManager::instance) SaveManager::instance->LoadDataFromCloud();
    GetMyLeaderboardRank();
}

void LeaderboardManager::UpdateScore(std::int32_t score) {
    Backend* backend = Backend::Current();
    if (!backend) return;
    // Both replies only log and touch no member, so they need no Guarded wrapper.
    backend->UpdatePlayerStatistics(
        {{leaderboardname, score}}, [] { Log::Info("Leaderboard updated successfully."); },
        [](const std::string& report) { Log::Info("Failed to update leaderboard: " + report); });
}

// Asks for up to kTopListSize entries from position 0. Old rows are removed only when a new list
// arrives, so a failed request leaves the shown ones in place.
void LeaderboardManager::GetLeaderboard() {
    Backend* backend = Backend::Current();
    if (!backend) return;
    backend->GetLeaderboard(
        leaderboardname, 0, kTopListSize,
        Guarded(this,
                [](LeaderboardManager& self, const std::vector<LeaderboardEntry>& entries) {
                    self.OnGetLeaderboardSuccess(entries);
                }),
        [](const std::string& report) { Log::Info("Failed to get leaderboard: " + report); });
}

void LeaderboardManager::OnGetLeaderboardSuccess(const std::vector<LeaderboardEntry>& entries) {
    Log::Info("EXP Leaderboard retrieved.");
    // Bumped before any early return, so data replies for the rows about to go are dropped even
    // when no new row gets built.
    ++listGeneration_;
    // Entries of an earlier list that have no row yet are dropped, or they would be mixed into the
    // new one.
    pendingRows_.clear();
    nextRow_ = 0;
    if (!ContentTransform) return;
    Transform& content = ContentTransform->transform();
    // Going from the last child down keeps the remaining indices valid even if a child leaves its
    // parent as it is destroyed.
    for (int i = content.childCount() - 1; i >= 0; --i) Destroy(&content.GetChild(i)->gameObject());
    if (!PlayerLeaderboardRowTemplate) return;
    pendingRows_ = entries;
    BuildPendingRows();  // the first rows show in the frame the list arrived
}

void LeaderboardManager::Update() {
    BuildPendingRows();
}

// Builds the next batch and remembers in nextRow_ where to go on. With 23 entries and RowsPerFrame
// at 10, successive calls build 10, 10 and 3 rows, and the last one empties the list so that later
// updates have nothing to do.
void LeaderboardManager::BuildPendingRows() {
    // At least one row is built per call, since a RowsPerFrame of 0 or less would otherwise leave
    // the list waiting forever.
    for (int built = 0; built < std::max(1, RowsPerFrame) && nextRow_ < pendingRows_.size(); ++built) {
        if (!BuildRow(pendingRows_[nextRow_++])) {
            // A template that failed for one entry would fail for the others too; dropping the
            // rest avoids a repeated attempt and warning in every frame.
            pendingRows_.clear();
            nextRow_ = 0;
            return;
        }
    }
    if (nextRow_ == pendingRows_.size() && !pendingRows_.empty()) {
        pendingRows_.clear();
        nextRow_ = 0;
    }
}

bool LeaderboardManager::BuildRow(const LeaderboardEntry& entry) {
    if (!ContentTransform || !PlayerLeaderboardRowTemplate) return false;
    GameObject* row = InstantiatePrefab(*PlayerLeaderboardRowTemplate, ContentTransform.Get(), nullptr);
    if (!row) return false;
    std::vector<Text*> found;
    row->GetComponentsInChildren(found);
    // Labels are matched by the order they are found in: rank, level, name, wins, deaths.
    // Reordering them in the template moves the values; labels beyond the fifth are left alone.
    if (found.size() < 5) {
        Log::Warning("The leaderboard row template needs five active labels, it has {}", found.size());
        return false;
    }
    // Kept as Refs because the row can be destroyed before its data reply comes.
    std::vector<Ref<Text>> labels(found.begin(), found.begin() + 5);
    // Positions count from 0 and ranks from 1, so position 0 shows "1". Widening before the
    // addition keeps the largest 32-bit position from overflowing.
    labels[0]->text = std::to_string(static_cast<std::int64_t>(entry.position) + 1);
    labels[1]->text = FormatNumber(LevelOf(entry.value));
    labels[2]->text = entry.displayName.value_or("");
    // The dots stand until FetchPlayerExtraData's reply replaces them with counts, or with "0" on
    // failure.
    labels[3]->text = "...";
    labels[4]->text = "...";
    FetchPlayerExtraData(entry.playerId, std::move(labels));
    return true;
}

void LeaderboardManager::FetchPlayerExtraData(const std::string& id, std::vector<Ref<Text>> labels) {
    Backend* backend = Backend::Current();
    if (!backend || labels.size() < 5) return;
    // The reply fills this row only if no newer refresh replaced the list meanwhile: rows of
    // the old list may still be waiting for their destruction at the end of the frame.
    const std::uint64_t generation = listGeneration_;
    auto stillShown = [self = Ref<LeaderboardManager>(this), generation, labels] {
        return self && self->listGeneration_ == generation;
    };
    backend->GetPlayerData(
        id,
        [stillShown, labels](const std::optional<UserData>& data) {
            if (!stillShown()) return;
            // A player without stored data shows "0", as does one whose entry is missing or
            // unreadable.
            SetLabel(labels[3], data ? FormatNumber(CountOf(*data, "win")) : "0");
            SetLabel(labels[4], data ? FormatNumber(CountOf(*data, "death")) : "0");
        },
        [stillShown, labels](const std::string& report) {
            // The failure is logged even when the row is gone; only the label writes depend on the
            // list still being current.
            Log::Warning(report);
            if (!stillShown()) return;
            SetLabel(labels[3], "0");
            SetLabel(labels[4], "0");
        });
}

void LeaderboardManager::GetMyLeaderboardRank() {
    Log::Info("Fetching my leaderboard rank...");
    Backend* backend = Backend::Current();
    if (!backend) return;
    // One entry is requested around the player, so OnMyLeaderboardSuccess takes the first entry as
    // the player's own.
    backend->GetLeaderboardAroundPlayer(
        leaderboardname, 1,
        Guarded(this,
                [](LeaderboardManager& self, const std::vector<LeaderboardEntry>& entries) {
                    self.OnMyLeaderboardSuccess(entries);
                }),
        [](const std::string& report) { Log::Info(report); });
}

void LeaderboardManager::OnMyLeaderboardSuccess(const std::vector<LeaderboardEntry>& entries) {
    if (entries.empty()) {
        Log::Warning("Player not ranked yet.");
        // The strip keeps what it showed before.
        return;
    }
    const std::int64_t rank = static_cast<std::int64_t>(entries.front().position) + 1;
    Log::Info("My leaderboard rank: {}", rank);
    SetLabel(MyRankText, std::to_string(rank));
    SetLabel(MyLevelText, FormatNumber(LevelOf(entries.front().value)));
    SetLabel(MyName, "You");
    // The own counts come from the local profile, so unlike the list's rows they need no further
    // request. Without a profile both labels stay as they are.
    if (SaveManager::instance) {
        SetLabel(Mywin, std::to_string(SaveManager::instance->ExclusiveWinLevels.Count()));
        SetLabel(MyDeath, std::to_string(SaveManager::instance->DeathCount));
    }
}

void LeaderboardManager::LoadLeaderboardData() {
    Backend* backend = Backend::Current();
    if (!backend) return;
    backend->GetUserData([](const std::optional<UserData>&) { Log::Info("Data received successfully."); },
                         [](const std::string& report) { Log::Info("Failed to receive data: " + report); });
}

}  // namespace luvora
