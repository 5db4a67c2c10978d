// The level countdown.
#include "game/play/TImeManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "game/core/FirstInstance.h"
#include "game/core/GameManager.h"
#include "game/core/PlayOptions.h"
#include "game/play/LevelCompleteManager.h"
#include "game/profile/SaveManager.h"

#include <algorithm>

namespace luvora {

// Runs the level clock. OnEnable settles the time limit and level speed, fills the bar and starts
// game time; Update then takes each frame's game time off the remainder, adds it to the played
// total and raises the time-over event at zero. AddTime can revive an expired clock. Pause and
// Restart touch only the time scale, which halts or resumes the countdown through deltaTime.
LUVORA_COMPONENT(TImeManager) {
    type.Field("IsEndlessLevel", &TImeManager::IsEndlessLevel)
        .Field("IsMainMenu", &TImeManager::IsMainMenu)
        .Field("TimeSlider", &TImeManager::TimeSlider)
        .Field("LevelTime", &TImeManager::LevelTime)
        .Operation("Pause", &TImeManager::Pause)
        .Operation("Restart", &TImeManager::Restart)
        .Operation("AddTime", &TImeManager::AddTime);
}

void TImeManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
}

void TImeManager::OnEnable() {
    if (IsMainMenu || instance.Get() != this) return;  // a duplicate on its way out starts nothing
    float limit = LevelTime;
    if (IsEndlessLevel && SaveManager::instance)
        limit = SaveManager::instance->EndlessLevel_TimeSelected * 60.0f;
    // Assist is settled when the level starts: switching it later must not change a run.
    AssistActive = PlayOptions::AssistMode();
    if (AssistActive) limit *= PlayOptions::kAssistTimeFactor;
    // Must come before the SetTimeScale call below, which reads this speed back through
    // LevelSpeed().
    PlayOptions::SetLevelSpeed(AssistActive ? PlayOptions::kAssistGameSpeed : 1.0f);
    RemainingTimer = limit;
    UserPlayingFromTImer = 0.0f;
    if (Slider* bar = TimeSlider.Get()) {
        bar->SetMaxValue(limit);
        bar->SetValue(RemainingTimer);
    }
    Time::SetTimeScale(PlayOptions::LevelSpeed());
}

void TImeManager::OnDestroy() {
    // The next scene (a menu) runs at full speed until its own timer says otherwise.
    if (instance.Get() == this) PlayOptions::SetLevelSpeed(1.0f);
}

void TImeManager::Update() {
    if (IsMainMenu) return;
    if (GameManager::instance && GameManager::instance->LevelCompleted) return;  // won: frozen for good
    const float dt = Time::deltaTime();
    RemainingTimer -= dt;
    UserPlayingFromTImer += dt;
    if (RemainingTimer <= 0.0f) {
        // Dropping the overshoot means time added after expiry counts in full: adding 30 leaves
        // exactly 30.
        RemainingTimer = 0.0f;
        if (Slider* bar = TimeSlider.Get()) bar->SetValue(0.0f);
        if (!timeOverInvoked) {
            // Set before raising, so that a handler calling AddTime at once can clear the flag
            // without it being set again afterwards.
            timeOverInvoked = true;
            OnTimeOver.Raise(this, TimeEventArgs{});
        }
    } else if (Slider* bar = TimeSlider.Get()) {
        bar->SetValue(RemainingTimer);
    }
}

void TImeManager::AddTime(float seconds) {
    if (IsMainMenu) return;
    RemainingTimer += seconds;
    if (Slider* bar = TimeSlider.Get()) {
        if (LevelCompleteManager::Instance) LevelCompleteManager::Instance->IsLoosed = false;
        // The remainder may exceed the bar: with a maximum of 300 and 320 left, the bar stays full
        // until the extra 20 seconds have run down.
        bar->SetValue(std::min(RemainingTimer, bar->maxValue()));
    }
    // Re-arms the time-over event, so running out a second time raises it again.
    if (timeOverInvoked && RemainingTimer > 0.0f) timeOverInvoked = false;
    OnTimeAdd.Raise(this, TimeEventArgs{});
    Log::Info("TImeManager: Added {} seconds. Remaining = {}", seconds, RemainingTimer);
}

void TImeManager::Pause() {
    Time::SetTimeScale(0.0f);
}

void TImeManager::Restart() {
    Time::SetTimeScale(PlayOptions::LevelSpeed());  // an assisted level resumes at its own speed
}

}  // namespace luvora
