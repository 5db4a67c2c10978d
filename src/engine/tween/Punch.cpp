// The punch spring: a sine wave under a linearly falling envelope.
#include "engine/tween/Punch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace luvora {

float PunchOffset(float t, int vibrato, float elasticity) {
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    const float waves = vibrato > 0 ? static_cast<float>(vibrato) : 0.5f;
    // Full height up to the first crest, then a straight fall to 0 at the end: the first push
    // is exactly the punch the designer asked for.
    const float firstCrest = 1.0f / (4.0f * waves);
    const float envelope = t <= firstCrest ? 1.0f : (1.0f - t) / (1.0f - firstCrest);
    float wave = std::sin(2.0f * std::numbers::pi_v<float> * waves * t);
    if (wave < 0.0f) wave *= std::clamp(elasticity, 0.0f, 1.0f);
    return envelope * wave;
}

}  // namespace luvora
