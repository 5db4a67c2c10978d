// The volume sliders, the mixer and the profile.
#include "game/play/SoundMixerManager.h"

#include "audio/Decibels.h"
#include "engine/TypeRegistry.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Keeps three volume levels in step between sliders, mixer and profile. Awake ties each slider to
// its setter, which sends the level to the mixer in decibels and to the profile as it is. Start
// runs the other way: it passes the stored levels through the same setters and then moves the
// sliders, whose handlers are connected by then.
LUVORA_COMPONENT(SoundMixerManager) {
    type.Field("MasterSlider", &SoundMixerManager::MasterSlider);
    type.Field("MusicSlider", &SoundMixerManager::MusicSlider);
    type.Field("SFXSlider", &SoundMixerManager::SFXSlider);
    type.Operation("SetMasterVolume", &SoundMixerManager::SetMasterVolume);
    type.Operation("SetMusicVolume", &SoundMixerManager::SetMusicVolume);
    type.Operation("SetSoundEffectVolume", &SoundMixerManager::SetSoundEffectVolume);
}

AudioMixer& SoundMixerManager::Mixer() {
    // audioMixer is not a registered field, so the main mixer is used unless code assigns another.
    return audioMixer ? *audioMixer : AudioMixer::Main();
}

void SoundMixerManager::SetMasterVolume(float level) {
    // A level of 1 becomes 0 dB and 0.5 about -6 dB; the profile keeps the linear value, which is
    // what the sliders work in.
    Mixer().SetFloat("MasterVoulume", LinearToDecibels(level));
    if (SaveManager* profile = SaveManager::instance.Get()) profile->MasterVolume = level;
}

void SoundMixerManager::SetMusicVolume(float level) {
    Mixer().SetFloat("MusicVolume", LinearToDecibels(level));
    if (SaveManager* profile = SaveManager::instance.Get()) profile->MusicVolume = level;
}

void SoundMixerManager::SetSoundEffectVolume(float level) {
    Mixer().SetFloat("SoundEffectVolume", LinearToDecibels(level));
    if (SaveManager* profile = SaveManager::instance.Get()) profile->SFXVolume = level;
}

void SoundMixerManager::Awake() {
    // The handlers belong to this component: a slider outliving it must not call into it.
    Ref<SoundMixerManager> self(this);
    // This lambda is called only inside Awake, so it can capture self by reference; the inner
    // handler lives on in the slider and must copy both self and setter.
    const auto subscribe = [&self](const Ref<Slider>& slider, void (SoundMixerManager::*setter)(float)) {
        if (Slider* control = slider.Get()) {
            control->onValueChanged.Subscribe([self, setter](float level) {
                if (SoundMixerManager* manager = self.Get()) (manager->*setter)(level);
            });
        }
    };
    subscribe(MasterSlider, &SoundMixerManager::SetMasterVolume);
    subscribe(MusicSlider, &SoundMixerManager::SetMusicVolume);
    subscribe(SFXSlider, &SoundMixerManager::SetSoundEffectVolume);
}

void SoundMixerManager::Start() {
    SaveManager* profile = SaveManager::instance.Get();
    // Without a profile there is nothing to restore, so mixer and sliders keep their present
    // values.
    if (!profile) return;
    // Copies: a slider that clamps a level calls its setter, which rewrites the profile field.
    const float master = profile->MasterVolume;
    const float music = profile->MusicVolume;
    const float effects = profile->SFXVolume;
    // The mixer is set directly and not left to the slider events, so the stored levels apply even
    // where a slider is not assigned.
    SetMasterVolume(master);
    SetMusicVolume(music);
    SetSoundEffectVolume(effects);
    if (Slider* slider = MasterSlider.Get()) slider->SetValue(master);
    if (Slider* slider = MusicSlider.Get()) slider->SetValue(music);
    if (Slider* slider = SFXSlider.Get()) slider->SetValue(effects);
}

}  // namespace luvora
