// The level outcome: the ball count in the goal, the delayed win check, rewards and losses.
#include "game/play/LevelCompleteManager.h"

#include "engine/Assert.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/FirstInstance.h"
#include "game/core/GameManager.h"
#include "game/core/SoundEffectsManager.h"
#include "game/online/AdDisplayManager.h"
#include "game/online/AnalyticsManager.h"
#include "game/play/GeneratedMazeStart.h"
#include "game/profile/CoinManager.h"
#include "game/profile/PlayerLevelManager.h"
#include "game/profile/SaveManager.h"
#include "physics/Collider.h"

#include <fmt/format.h>
#include <cmath>

namespace luvora {

using L = LevelCompleteManager;
// Decides how a level ends and pays for it. Trigger events keep CurrentBall up to date, and
// reaching TotalBall starts a delayed check that leads to CarryOutWin, while the timer's events
// set or take back a loss. IsWon and IsLoosed are the shared state that keeps these paths apart:
// the check pays only while both are false. Both outcomes show a panel, lower the music, give
// experience and save the profile. Best times go through BestSoFar and RecordWin, which file a run
// by level, maze code or endless shape.
LUVORA_COMPONENT(LevelCompleteManager) {
    type.Field("ExclusiveWinTImeInSec", &L::ExclusiveWinTImeInSec)
        .Field("GameCompleteObjectUI_Normal", &L::GameCompleteObjectUI_Normal)
        .Field("NormalWIn_TimeText", &L::NormalWIn_TimeText)
        .Field("NormalWin_CoinText", &L::NormalWin_CoinText)
        .Field("CoinToGive_NormalWIn", &L::CoinToGive_NormalWIn)
        .Field("NormalWinSound", &L::NormalWinSound)
        .Field("GameCompleteObjectUI_Exclusive", &L::GameCompleteObjectUI_Exclusive)
        .Field("ExclusiveWin_TimeText", &L::ExclusiveWin_TimeText)
        .Field("ExclusiveWin_CoinText", &L::ExclusiveWin_CoinText)
        .Field("CoinToGive_ExclusiveWin", &L::CoinToGive_ExclusiveWin)
        .Field("ExclusiveWinSound", &L::ExclusiveWinSound)
        .Field("LoseObjectUI", &L::LoseObjectUI)
        .Field("LoseSound", &L::LoseSound)
        .Field("IsEndlessLevel", &L::IsEndlessLevel)
        .Field("TotalBall", &L::TotalBall)
        .Field("UIDisplayTime", &L::UIDisplayTime)
        .Field("firstBallEnterSound", &L::firstBallEnterSound)
        .Field("MusicAudioSource", &L::MusicAudioSource)
        .Field("MusicVolumeDropToWhenWin", &L::MusicVolumeDropToWhenWin)
        .Field("GiveExpOnExclusiveWIn", &L::GiveExpOnExclusiveWIn)
        .Field("GiveExpOnNormalWIn", &L::GiveExpOnNormalWIn)
        .Field("GiveExpOnLoss", &L::GiveExpOnLoss)
        .Field("NormalWin_BestText", &L::NormalWin_BestText)
        .Field("ExclusiveWin_BestText", &L::ExclusiveWin_BestText)
        .Field("NormalWin_TargetText", &L::NormalWin_TargetText)
        .Field("ExclusiveWin_TargetText", &L::ExclusiveWin_TargetText)
        .Field("NormalWin_BallsText", &L::NormalWin_BallsText)
        .Field("ExclusiveWin_BallsText", &L::ExclusiveWin_BallsText)
        .Field("Lose_BallsText", &L::Lose_BallsText)
        .Field("Lose_BestText", &L::Lose_BestText)
        .Operation("HideLoseUI", &L::HideLoseUI);
}

std::string FormatPlayingTime(float seconds) {
    const int minutes = static_cast<int>(seconds / 60.0f);  // toward zero
    const float rest = std::fmod(seconds, 60.0f);
    return fmt::format("{} Min {} Sec", minutes, static_cast<long long>(std::round(rest)));
}

namespace {
int LevelBuildIndex() {
    return Engine::Current().scenes().GetActiveScene().buildIndex;
}
}  // namespace

void LevelCompleteManager::Awake() {
    // A second instance leaves before it touches the loss panel, which the first one may be using.
    if (!ClaimFirstInstance(Instance, *this)) return;
    if (GameObject* panel = LoseObjectUI.Get()) {
        panel->SetActive(false);
        panel->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

void LevelCompleteManager::Start() {
    IsLoosed = false;
    if (TImeManager* timer = TImeManager::instance.Get()) {
        // Remembers the timer subscribed to, so that OnDestroy unsubscribes from that very one
        // even if TImeManager::instance has changed by then.
        timer_ = timer;
        // The handlers capture this, so both subscriptions must be undone before the object goes
        // away; OnDestroy does that.
        timeOverSubscription_ = timer->OnTimeOver.Subscribe(
            [this](TImeManager* sender, const TimeEventArgs& e) { TimeManager_OnTimeOver(sender, e); });
        timeAddSubscription_ = timer->OnTimeAdd.Subscribe(
            [this](TImeManager* sender, const TimeEventArgs& e) { TimeManager_OnTimeAdd(sender, e); });
    }
    if (IsEndlessLevel && SaveManager::instance) {
        TotalBall = SaveManager::instance->EndlessLevel_BallsSelectedNumber;
        // The exclusive limit is half the chosen minutes, in seconds: a choice of 4 gives 4 * 60 *
        // 0.5 = 120 s.
        ExclusiveWinTImeInSec = SaveManager::instance->EndlessLevel_TimeSelected * 60.0f * 0.5f;
    }
}

void LevelCompleteManager::OnDestroy() {
    if (TImeManager* timer = timer_.Get()) {
        timer->OnTimeOver.Unsubscribe(timeOverSubscription_);
        timer->OnTimeAdd.Unsubscribe(timeAddSubscription_);
    }
}

void LevelCompleteManager::Play(const std::shared_ptr<AudioClip>& clip) {
    if (clip && SoundEffectsManager::instance) {
        SoundEffectsManager::instance->PlaySoundEffectClip(clip, &transform(), 1.0f, 1.0f);
    }
}

void LevelCompleteManager::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Ball")) return;
    ++CurrentBall;
    if (!firstBallEnterSound_Played) {
        Play(firstBallEnterSound);
        firstBallEnterSound_Played = true;
    }
    // Tested on each entry, so every time the count climbs to TotalBall a check of its own starts;
    // CheckForLevelComplete sorts out the extra ones.
    if (CurrentBall == TotalBall) StartCoroutine(CheckForLevelComplete());
}

void LevelCompleteManager::OnTriggerExit(Collider& other) {
    // Must mirror the tag test in OnTriggerEnter, or the count would drift. A ball that leaves
    // during the wait makes the pending check end without a win.
    if (other.gameObject().CompareTag("Ball")) --CurrentBall;
}

Routine LevelCompleteManager::CheckForLevelComplete() {
    co_await WaitForSeconds(UIDisplayTime);  // game time: stands still while paused
    // A ball that leaves and re-enters within the wait starts a second check; the level is
    // paid once.
    if (CurrentBall != TotalBall || IsLoosed || IsWon) co_return;
    // Without a timer the playing time counts as 0 s, which is within any limit that isn't
    // negative.
    CarryOutWin(TImeManager::instance ? TImeManager::instance->GetCurrentUserPlayingFromTime() : 0.0f);
}

bool LevelCompleteManager::IsExclusiveWin(float playingTime, float limit, bool assisted) {
    // The limit itself still counts: 120 s against a limit of 120 is exclusive, 120.1 s is not.
    return !assisted && playingTime <= limit;  // assist pays the normal reward, never the exclusive one
}

bool LevelCompleteManager::Assisted() const {
    return TImeManager::instance && TImeManager::instance->AssistActive;
}

const GeneratedMazeStart* LevelCompleteManager::GeneratedMaze() const {
    // Ordinary levels answer nullptr without searching the scene. Callers take nullptr in an
    // endless level to mean that a chosen shape is being played.
    return IsEndlessLevel ? FindObjectOfType<GeneratedMazeStart>(true) : nullptr;
}

bool LevelCompleteManager::KeepsRecords() const {
    // A generated maze plays with the endless choices but is not the chosen shape: its times are
    // kept under its own code, never as that shape's best; one without a code keeps none.
    const GeneratedMazeStart* maze = GeneratedMaze();
    // True for ordinary levels, for endless shapes and for a maze whose code has the right form; a
    // maze with any other code is the one case that gives false.
    return !maze || PlayerRecords::LooksLikeMazeCode(maze->MazeCode);
}

// Picks the same key as RecordWin: build index for a level, code and ball count for a generated
// maze, shape index and ball count for an endless choice, each kept apart by mode. The two must
// stay in step, or a win would be compared with another run's best.
std::optional<RecordTime> LevelCompleteManager::BestSoFar(RunMode mode) const {
    if (!KeepsRecords()) return std::nullopt;
    const PlayerRecords& records = PlayerRecords::Current();
    if (!IsEndlessLevel) return records.BestLevel(LevelBuildIndex(), mode);
    if (const GeneratedMazeStart* maze = GeneratedMaze())
        return records.BestMaze(maze->MazeCode, TotalBall, mode);
    if (!SaveManager::instance) return std::nullopt;
    return records.BestEndless(SaveManager::instance->EndlessLevel_ShapeSelectedIndex, TotalBall, mode);
}

bool LevelCompleteManager::RecordWin(float playingTime, RunMode mode,
                                     std::optional<RecordTime>& previous) const {
    // Read before the offer below, because an accepted offer replaces the stored best and the
    // panel needs the one that stood before this win.
    previous = BestSoFar(mode);
    if (!KeepsRecords()) return false;
    PlayerRecords& records = PlayerRecords::Current();
    if (!IsEndlessLevel) return records.OfferLevel(LevelBuildIndex(), playingTime, mode);
    if (const GeneratedMazeStart* maze = GeneratedMaze())
        return records.OfferMaze(maze->MazeCode, TotalBall, playingTime, mode);
    if (!SaveManager::instance) return false;  // no shape to file it under
    return records.OfferEndless(SaveManager::instance->EndlessLevel_ShapeSelectedIndex, TotalBall,
                                playingTime, mode);
}

namespace {
void SetLabel(const Ref<Text>& label, std::string text) {
    // A label that isn't set is skipped, so callers needn't check which texts a level's panels
    // have.
    if (Text* shown = label.Get()) shown->text = std::move(text);
}

std::string BestLine(const std::optional<RecordTime>& best) {
    return best ? "Best " + FormatRecordTime(best->seconds) : "No best time yet";
}

std::string BallsLine(int in, int total) {
    // The noun follows the total, not the count: "1 of 3 balls in", but "0 of 1 ball in".
    return fmt::format("{} of {} {} in", in, total, total == 1 ? "ball" : "balls");
}
}  // namespace

void LevelCompleteManager::ShowRecordLabels(bool exclusive, bool newBest,
                                            const std::optional<RecordTime>& previous, bool assisted) const {
    // Blank when no records are kept, so the panel doesn't promise a best time that can't exist.
    // Otherwise a new best hides the old time, and without one the time still to beat is shown.
    SetLabel(exclusive ? ExclusiveWin_BestText : NormalWin_BestText, !KeepsRecords() ? ""
                                                                     : newBest       ? "New best!"
                                                                                     : BestLine(previous));
    SetLabel(exclusive ? ExclusiveWin_TargetText : NormalWin_TargetText,
             assisted ? "Assist: no exclusive win"
                      : "Exclusive target " + FormatRecordTime(ExclusiveWinTImeInSec));
    SetLabel(exclusive ? ExclusiveWin_BallsText : NormalWin_BallsText, BallsLine(CurrentBall, TotalBall));
}

void LevelCompleteManager::CarryOutWin(float playingTime) {
    LUVORA_ASSERT(!IsWon && !IsLoosed, "a level paid after it was already won or lost");
    // Set before anything is paid, so another check still waiting finds it and ends without paying
    // again.
    IsWon = true;
    WonPlayingTime = playingTime;
    // Kept for the whole payout: it rules out the exclusive win here and later selects the record
    // mode and the target text.
    WonWithAssist = Assisted();
    const bool exclusive = IsExclusiveWin(playingTime, ExclusiveWinTImeInSec, WonWithAssist);
    const int level = LevelBuildIndex();

    if (GameManager::instance) GameManager::instance->LevelCompleted = true;
    if (AdDisplayManager::Instance) AdDisplayManager::Instance->LevelComplete();
    if (AudioSource* music = MusicAudioSource.Get()) music->volume = MusicVolumeDropToWhenWin;
    Play(exclusive ? ExclusiveWinSound : NormalWinSound);
    if (GameObject* panel =
            (exclusive ? GameCompleteObjectUI_Exclusive : GameCompleteObjectUI_Normal).Get()) {
        panel->SetActive(true);
        // The panel starts at zero size and bounces up to full size in 0.3 s. The scale is reset
        // first so that the whole growth is seen.
        panel->transform().SetLocalScale(glm::vec3(0.0f));
        Tweens::ScaleTo(panel->transform(), 1.0f, 0.3f).SetEase(Ease::OutBounce);
    }
    const std::int32_t coins = exclusive ? CoinToGive_ExclusiveWin : CoinToGive_NormalWIn;
    if (Text* label = (exclusive ? ExclusiveWin_CoinText : NormalWin_CoinText).Get())
        label->text = std::to_string(coins);
    if (CoinManager::instance) CoinManager::instance->AddCoin(coins);
    if (SaveManager* profile = SaveManager::instance.Get()) {
        // Progress only moves forward: winning level 5 with currentLevel at 3 raises it to 6,
        // while replaying level 2 leaves it alone. Endless wins don't unlock levels.
        if (!IsEndlessLevel && profile->currentLevel < level + 1) profile->currentLevel = level + 1;
        // The Contains test keeps a replayed level from being listed twice.
        if (exclusive && !profile->ExclusiveWinLevels.Contains(level)) profile->ExclusiveWinLevels.Add(level);
    }
    if (Text* label = (exclusive ? ExclusiveWin_TimeText : NormalWIn_TimeText).Get()) {
        label->text = FormatPlayingTime(playingTime);
    }
    // Assisted runs have a best of their own: more time and a slower game are another race.
    std::optional<RecordTime> previous;
    // RecordWin also fills in previous, so it must run before the labels that show it.
    WonNewBest = RecordWin(playingTime, WonWithAssist ? RunMode::Assist : RunMode::Normal, previous);
    ShowRecordLabels(exclusive, WonNewBest, previous, WonWithAssist);
    if (PlayerLevelManager::Instance) {
        PlayerLevelManager::Instance->AddExp(exclusive ? GiveExpOnExclusiveWIn : GiveExpOnNormalWIn);
    }
    AnalyticsManager::LogLevelComplete(level);
    // Saved last, so that the level progress and exclusive win set above are included.
    if (SaveManager::instance) SaveManager::instance->Save();
}

void LevelCompleteManager::TimeManager_OnTimeOver(TImeManager*, const TimeEventArgs&) {
    // Also stops a win check still in its wait: if the time runs out after the last ball went in
    // but before the verdict, the level is not paid.
    IsLoosed = true;
    if (GameObject* panel = LoseObjectUI.Get()) {
        Tweens::Kill(panel->transform());  // an earlier pop or shrink must not fight this one
        panel->SetActive(true);
        panel->transform().SetLocalScale(glm::vec3(0.0f));
        Tweens::ScaleTo(panel->transform(), 1.0f, 0.35f).SetEase(Ease::OutBack);
    }
    if (AudioSource* music = MusicAudioSource.Get()) music->volume = MusicVolumeDropToWhenWin;
    Play(LoseSound);
    SetLabel(Lose_BallsText, BallsLine(CurrentBall, TotalBall));
    // Where no records are kept, the label is left as it is rather than claiming that there is no
    // best time yet.
    if (KeepsRecords())
        SetLabel(Lose_BestText, BestLine(BestSoFar(Assisted() ? RunMode::Assist : RunMode::Normal)));
    // Runs at each time over, so a level that is lost, extended and lost again counts as two
    // deaths and gives the loss experience twice.
    if (SaveManager::instance) SaveManager::instance->DeathCount += 1;
    if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->AddExp(GiveExpOnLoss);
    AnalyticsManager::LogLevelFailed(LevelBuildIndex(), "Time Over");
    if (SaveManager::instance) SaveManager::instance->Save();
}

void LevelCompleteManager::TimeManager_OnTimeAdd(TImeManager*, const TimeEventArgs&) {
    // Lets win checks pay again. The death and the experience already given for the loss are not
    // taken back.
    IsLoosed = false;
    if (GameObject* panel = LoseObjectUI.Get()) panel->SetActive(false);
    if (AudioSource* music = MusicAudioSource.Get()) {
        // The volume comes from the player's profile, not from a value remembered before the drop;
        // without a profile the music stays lowered.
        if (SaveManager::instance) music->volume = SaveManager::instance->MusicVolume;
    }
}

void LevelCompleteManager::HideLoseUI() {
    GameObject* panel = LoseObjectUI.Get();
    // A panel that is already inactive has nothing to shrink, so repeated calls do no harm.
    if (!panel || !panel->activeSelf()) return;
    // The opening animation may still be running and would pull the scale toward 1 while this one
    // pulls it to 0.
    Tweens::Kill(panel->transform());
    // The callback runs 0.35 s later, when the panel may be gone. The Ref is asked again at that
    // point, where a raw pointer could dangle.
    Ref<GameObject> target = panel;
    // The panel is switched off only once the shrink has finished; doing it at once would hide the
    // animation.
    Tweens::ScaleTo(panel->transform(), 0.0f, 0.35f).SetEase(Ease::InBack).OnComplete([target] {
        if (GameObject* hidden = target.Get()) hidden->SetActive(false);
    });
}

}  // namespace luvora
