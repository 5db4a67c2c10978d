// The damped spring a punch tween follows: pushed out, swinging back, settling on its start.
#pragma once

namespace luvora {

/// Offset of a punch at progress `t` (0..1), as a fraction of the punch vector.
///
/// The punch oscillates `vibrato` full times (0: a single push out and back) as a sine wave:
/// it rises to exactly the full punch at its first crest, then its amplitude falls linearly to
/// 0 at t = 1. Swings past the start (the wave's negative half) are scaled by `elasticity`
/// (clamped to 0..1): 0 never goes past the start, 1 swings as far back as out. The result is
/// exactly 0 at t <= 0 and at t >= 1, so a punch ends exactly where it started.
float PunchOffset(float t, int vibrato, float elasticity);

}  // namespace luvora
