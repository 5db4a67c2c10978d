// Decoded sound: interleaved float samples with their channel count and sample rate.
#pragma once

#include <cstddef>
#include <vector>

namespace luvora {

/// Samples in -1..1, interleaved by channel (left, right, left, ... for stereo).
struct PcmData {
    int channels = 1;        ///< 1 (mono) or 2 (stereo)
    int sampleRate = 22050;  ///< frames per second
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// Seconds at normal pitch.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace luvora
