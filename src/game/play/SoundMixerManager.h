// The volume sliders: master, music and sound effects, applied to the mixer and kept in the profile.
#pragma once

#include "audio/AudioMixer.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Slider.h"

namespace luvora {

/// Connects three sliders to the mixer's "MasterVoulume", "MusicVolume" and "SoundEffectVolume"
/// and to the profile's MasterVolume, MusicVolume and SFXVolume. Levels are linear (a new
/// profile has 1); the mixer gets 20·log10(level) dB. Nothing here saves the profile: the
/// levels reach the save file with the next save made for another reason.
class SoundMixerManager : public Component {
public:
    AudioMixer* audioMixer = nullptr;  ///< none: the engine's main mixer
    Ref<Slider> MasterSlider;          ///< may be none
    Ref<Slider> MusicSlider;           ///< may be none
    Ref<Slider> SFXSlider;             ///< may be none

    /// "MasterVoulume" = 20·log10(level) dB; the profile's MasterVolume = level.
    void SetMasterVolume(float level);
    /// "MusicVolume" = 20·log10(level) dB; the profile's MusicVolume = level.
    void SetMusicVolume(float level);
    /// "SoundEffectVolume" = 20·log10(level) dB; the profile's SFXVolume = level.
    void SetSoundEffectVolume(float level);

    /// Subscribes the three setters to their sliders.
    void Awake() override;
    /// Applies the profile's levels to the mixer, then shows them on the sliders.
    void Start() override;

private:
    AudioMixer& Mixer();
};

}  // namespace luvora
