// The count animation shared by the profile's counters: a label rolls from its value to a new one.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <cstdint>
#include <string>

namespace luvora {

/// A counter whose labels roll to a new value over `countDuration` seconds of game time instead
/// of jumping. Subclasses own the displayed value and the labels.
class RollingCounter : public Component {
public:
    float countDuration = 0.6f;  ///< seconds of game time a roll takes; default 0.6
    RoutineHandle countRoutine;  ///< the running roll, if any

    /// Stops a running roll and starts one from the value on display to `targetValue`.
    void AnimateTo(std::int32_t targetValue);
    /// The roll: each frame (the first at once) adds the frame's game time, shows
    /// from + (to - from) x progress in 32-bit float rounded half to even; once the time is
    /// used up it shows `to` and ends.
    Routine CountAnimation(std::int32_t from, std::int32_t to);
    /// The compact number format (999, 1.5k, 2M).
    static std::string FormatNumber(std::int32_t value);

protected:
    /// The value the labels show at this moment.
    virtual std::int32_t& Displayed() = 0;
    /// Puts `text` on the counter's labels (absent ones are skipped).
    virtual void Show(const std::string& text) = 0;
};

}  // namespace luvora
