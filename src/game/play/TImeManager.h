// The level countdown: the time bar, the time-over and time-added events, the playing time.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace luvora {

class Slider;

/// The arguments of the timer's events: none.
struct TimeEventArgs {};

/// One per scene. Counts the level's time down on game time and raises OnTimeOver once when it
/// reaches 0; AddTime (extra time from a rewarded ad) raises OnTimeAdd. It also measures the
/// playing time the level outcome judges a win by, and switches the game's time scale.
class TImeManager : public Component {
public:
    /// The live timer of the current scene; a second one removes its object.
    static inline thread_local Ref<TImeManager> instance;

    bool IsEndlessLevel = false;  ///< time limit from the profile's endless-mode choice
    bool IsMainMenu = false;      ///< in a menu: never counts, AddTime does nothing
    Ref<Slider> TimeSlider;       ///< the time bar, value = seconds left; may be none
    float LevelTime = 300.0f;     ///< the level's time limit, seconds

    float RemainingTimer = 0.0f;        ///< seconds left, never below 0 after a frame
    float UserPlayingFromTImer = 0.0f;  ///< game seconds since the level started
    bool timeOverInvoked = false;       ///< OnTimeOver raised and not cancelled by added time
    /// The level runs in assist mode (chosen in Settings when it started): kAssistTimeFactor
    /// times the limit, the game at kAssistGameSpeed, and no exclusive win.
    bool AssistActive = false;

    /// Raised once when the remaining time reaches 0 (again after time was added).
    Event<TImeManager*, const TimeEventArgs&> OnTimeOver;
    /// Raised after every AddTime outside menus.
    Event<TImeManager*, const TimeEventArgs&> OnTimeAdd;

    /// Adds `seconds` to the remaining time (the bar shows at most its maximum).
    void AddTime(float seconds);
    /// Game time scale 0: physics, timed waits and this countdown stand still.
    void Pause();
    /// Game time scale back to the level's speed: 1, or the slower one of assist mode.
    void Restart();
    float GetCurrentRemainingTIme() const { return RemainingTimer; }
    float GetCurrentUserPlayingFromTime() const { return UserPlayingFromTImer; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace luvora
