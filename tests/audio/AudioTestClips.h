// Clips made in code for the audio tests: a tone of a chosen length.
#pragma once

#include "audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <string>

namespace luvora::test {

/// A mono 440 Hz tone of `seconds` at 22 050 Hz, at `level` (0..1).
inline std::shared_ptr<AudioClip> ToneClip(float seconds, float level = 0.5f, std::string name = "Tone") {
    PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = 22050;
    pcm.samples.resize(static_cast<std::size_t>(seconds * 22050.0f + 0.5f));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] =
            level *
            static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / 22050.0));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(pcm));
}

}  // namespace luvora::test
