// The player's online identity and ranking: login, display name, score post, top list, own rank.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SceneDocument.h"
#include "game/online/Backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace luvora {

class Button;
class InputField;
class Text;

/// Logs in with the device's identifier on its first frame (and when the network returns), asks a
/// new player for a name, posts the total experience and fills the top list and the own-rank strip.
/// Backend replies arrive on the main thread; a row's data reply that comes after a newer refresh
/// replaced its row touches nothing.
class LeaderboardManager : public Component {
public:
    static inline thread_local Ref<LeaderboardManager> instance;

    Ref<GameObject> ContentTransform;
    std::shared_ptr<Prefab> PlayerLeaderboardRowTemplate;
    Ref<Text> MyRankText;
    Ref<Text> MyLevelText;
    Ref<Text> MyName;
    Ref<Text> Mywin;
    Ref<Text> MyDeath;
    Ref<GameObject> NameInputPanel;
    Ref<InputField> NameInputField;
    Ref<Button> NameSummitButton;
    Ref<Text> FailureText;
    bool isPlayerLoggedIn = false;
    std::string playerId;
    std::string leaderboardname = "Luvora Leaderboard";
    /// Rows built a frame after the top list arrives (the rest follow in the next frames, in
    /// order, each asking for its data when built), so a long list never holds up one frame.
    int RowsPerFrame = 10;

    void TryLogin();
    void Login();
    void ChangePlayerName(InputField* name);
    void UpdateScore(std::int32_t score);
    void GetLeaderboard();
    void GetMyLeaderboardRank();
    void FetchPlayerExtraData(const std::string& id, std::vector<Ref<Text>> labels);
    static std::string FormatNumber(std::int32_t value);
    void LoadLeaderboardData();

    /// The level shown for a statistic value: floor(sqrt(value / 100)).
    static std::int32_t LevelOf(std::int32_t value);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnLoginSuccess(const LoginResult& result);
    void OnDisplayNameUpdateSuccess(const std::string& name);
    void OnGetLeaderboardSuccess(const std::vector<LeaderboardEntry>& entries);
    void OnMyLeaderboardSuccess(const std::vector<LeaderboardEntry>& entries);
    void BuildPendingRows();
    /// One row of the top list and its data request; false when the template cannot serve.
    bool BuildRow(const LeaderboardEntry& entry);
    void ShowFailure(const std::string& text);

    SubscriptionId networkSubscription_{};
    SubscriptionId submitSubscription_{};
    std::uint64_t listGeneration_ = 0;           ///< bumped by every top-list refresh
    std::vector<LeaderboardEntry> pendingRows_;  ///< the newest top list
    std::size_t nextRow_ = 0;                    ///< its first entry without a row yet
};

}  // namespace luvora
