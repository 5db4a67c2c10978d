// The game's audio mixer: three groups whose levels are exposed as parameters in decibels.
#pragma once

#include "audio/AudioMixerGroup.h"

#include <array>
#include <string_view>

namespace luvora {

/// One mixer per engine, living for the whole run. It exposes "MasterVoulume" (the master
/// group), "MusicVolume" and "SoundEffectVolume", each in dB (default 0 dB); a source's gain is
/// its volume times the gains of its group and of the groups above it.
class AudioMixer {
public:
    /// The running engine's mixer, made on first use.
    static AudioMixer& Main();

    /// Sets an exposed parameter to `decibels` (-infinity silences); false for an unknown name.
    bool SetFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter into `decibels`; false for an unknown name.
    bool GetFloat(std::string_view name, float& decibels) const;

    /// Linear gain of everything sent to `group`, master included (1 at 0 dB).
    float GroupGain(AudioMixerGroup group) const;

private:
    std::array<float, 3> decibels_{0.0f, 0.0f, 0.0f};  // by AudioMixerGroup
};

}  // namespace luvora
