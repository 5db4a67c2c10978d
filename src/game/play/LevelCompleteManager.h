// How a level ends: balls in the goal make a win (exclusive or normal), time over a loss.
#pragma once

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/play/TImeManager.h"
#include "game/profile/PlayerRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace luvora {

class GeneratedMazeStart;
class Text;

/// The playing time as the result panels show it: whole minutes, " Min ", the remaining
/// seconds rounded half away from zero, " Sec" ("2 Min 6 Sec" for 125.6 s; 59.7 s gives
/// "0 Min 60 Sec").
std::string FormatPlayingTime(float seconds);

/// Sits on the goal zone of a level; its trigger volume counts the balls inside. When all are
/// in, it waits UIDisplayTime and, if they still are and the level is not lost, pays the win:
/// exclusive within ExclusiveWinTImeInSec of playing time, normal beyond. A level is paid
/// once. Time over from the timer is a loss (a death and a little experience each time);
/// extra time takes the loss back.
class LevelCompleteManager : public Component {
public:
    /// The live outcome of the current level; a second one removes its object.
    static inline thread_local Ref<LevelCompleteManager> Instance;

    float ExclusiveWinTImeInSec = 120.0f;  ///< most playing time (s) of an exclusive win
    Ref<GameObject> GameCompleteObjectUI_Normal;
    Ref<Text> NormalWIn_TimeText;
    Ref<Text> NormalWin_CoinText;
    std::int32_t CoinToGive_NormalWIn = 0;
    std::shared_ptr<AudioClip> NormalWinSound;
    Ref<GameObject> GameCompleteObjectUI_Exclusive;
    Ref<Text> ExclusiveWin_TimeText;
    Ref<Text> ExclusiveWin_CoinText;
    std::int32_t CoinToGive_ExclusiveWin = 0;
    std::shared_ptr<AudioClip> ExclusiveWinSound;
    Ref<GameObject> LoseObjectUI;  ///< shown when time is over
    std::shared_ptr<AudioClip> LoseSound;
    bool IsEndlessLevel = false;  ///< balls and exclusive limit come from the profile
    std::int32_t TotalBall = 0;   ///< balls that must be in the goal
    float UIDisplayTime = 2.0f;   ///< game seconds between the last ball in and the verdict
    std::shared_ptr<AudioClip> firstBallEnterSound;
    Ref<AudioSource> MusicAudioSource;
    float MusicVolumeDropToWhenWin = 0.4f;  ///< music volume while a result panel is shown
    std::int32_t GiveExpOnExclusiveWIn = 100;
    std::int32_t GiveExpOnNormalWIn = 50;
    std::int32_t GiveExpOnLoss = 25;
    // What the result panels add to the time and the coins; each may be none.
    Ref<Text> NormalWin_BestText;  ///< "New best!", or the best time to beat
    Ref<Text> ExclusiveWin_BestText;
    Ref<Text> NormalWin_TargetText;  ///< the exclusive limit (or that assist has none)
    Ref<Text> ExclusiveWin_TargetText;
    Ref<Text> NormalWin_BallsText;  ///< "3 of 3 balls in" (endless results)
    Ref<Text> ExclusiveWin_BallsText;
    Ref<Text> Lose_BallsText;  ///< the balls that were in when time ran out
    Ref<Text> Lose_BestText;   ///< the best time of this level or endless choice

    bool firstBallEnterSound_Played = false;
    std::int32_t CurrentBall = 0;  ///< balls inside the goal volume now
    bool IsLoosed = false;         ///< time is over and no extra time has come
    bool IsWon = false;            ///< the win has been paid; later checks pay nothing
    float WonPlayingTime = -1.0f;  ///< playing time (s) of the paid win; -1 before a win
    bool WonWithAssist = false;    ///< the paid win was played in assist mode
    bool WonNewBest = false;       ///< the paid win set this level's (or endless choice's) best time

    /// Shrinks the loss panel away (after extra time from a rewarded ad); nothing when hidden.
    void HideLoseUI();
    /// The check started each time the count reaches TotalBall.
    Routine CheckForLevelComplete();
    void TimeManager_OnTimeOver(TImeManager* sender, const TimeEventArgs& e);
    void TimeManager_OnTimeAdd(TImeManager* sender, const TimeEventArgs& e);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Whether a win of `playingTime` seconds is exclusive: within `limit` and not assisted.
    static bool IsExclusiveWin(float playingTime, float limit, bool assisted);

private:
    void CarryOutWin(float playingTime);
    /// Offers the win to the player's records; true when it is the new best.
    bool RecordWin(float playingTime, RunMode mode, std::optional<RecordTime>& previous) const;
    /// The best time so far of this level (or endless choice) in `mode`.
    std::optional<RecordTime> BestSoFar(RunMode mode) const;
    void ShowRecordLabels(bool exclusive, bool newBest, const std::optional<RecordTime>& previous,
                          bool assisted) const;
    bool Assisted() const;
    /// False in a generated maze: it has no best of its own in the records.
    bool KeepsRecords() const;
    /// The generated maze being played, if this is one.
    const GeneratedMazeStart* GeneratedMaze() const;
    void Play(const std::shared_ptr<AudioClip>& clip);

    Ref<TImeManager> timer_;
    SubscriptionId timeOverSubscription_ = 0;
    SubscriptionId timeAddSubscription_ = 0;
};

}  // namespace luvora
