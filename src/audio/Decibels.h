// Conversions between linear levels and decibels, shared by the mixer and its sliders.
#pragma once

#include <cmath>
#include <limits>

namespace luvora {

/// 20·log10(level) dB: 1 -> 0 dB, 0.5 -> about -6.02 dB, 0.1 -> -20 dB; 0 (or less) -> -infinity.
inline float LinearToDecibels(float level) {
    if (!(level > 0.0f)) return -std::numeric_limits<float>::infinity();
    return 20.0f * std::log10(level);
}

/// The gain factor of `decibels`: 0 dB -> 1, -6.02 dB -> 0.5; -infinity -> 0.
inline float DecibelsToGain(float decibels) {
    if (std::isinf(decibels) && decibels < 0.0f) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace luvora
