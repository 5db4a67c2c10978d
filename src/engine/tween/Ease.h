// The easing curves tweens use to shape their progress over time.
#pragma once

#include <cstdint>

namespace luvora {

/// A standard easing curve (Robert Penner's equations). "In" starts slowly, "Out" ends
/// slowly, "InOut" does both; Back overshoots by 1.70158, Bounce bounces off the end.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of curves in Ease, for tables and loops over all of them.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// The eased progress of `t` (0..1, clamped): exactly 0 at 0 and exactly 1 at 1; Back curves
/// leave 0..1 in between.
float EvaluateEase(Ease ease, float t);

/// The curve's name as written in Ease ("OutBounce"), for logs and test names.
const char* EaseName(Ease ease);

}  // namespace luvora
