// The game's audio mixer.
#include "audio/AudioMixer.h"

#include "audio/Decibels.h"
#include "engine/Assert.h"
#include "engine/Engine.h"

#include <optional>
#include <typeindex>

namespace luvora {

namespace {

// The names the mixer exposes; the master one is spelled as the scenes and profile tools know it.
std::optional<std::size_t> ParameterIndex(std::string_view name) {
    if (name == "MasterVoulume") return static_cast<std::size_t>(AudioMixerGroup::Master);
    if (name == "MusicVolume") return static_cast<std::size_t>(AudioMixerGroup::Music);
    if (name == "SoundEffectVolume") return static_cast<std::size_t>(AudioMixerGroup::SoundEffects);
    return std::nullopt;
}

}  // namespace

AudioMixer& AudioMixer::Main() {
    // The slot belongs to the current engine and is keyed by type, so engines do not share levels.
    // The shared_ptr<void> still destroys the object as an AudioMixer, because make_shared
    // recorded the real type.
    std::shared_ptr<void>& slot = Engine::Current().Extension(std::type_index(typeid(AudioMixer)));
    if (!slot) slot = std::make_shared<AudioMixer>();
    return *static_cast<AudioMixer*>(slot.get());
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    // The index is the group's enum value, so the order of AudioMixerGroup must match the slots of
    // decibels_.
    const auto index = ParameterIndex(name);
    if (!index) return false;
    decibels_[*index] = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const auto index = ParameterIndex(name);
    // An unknown name leaves the caller's `decibels` untouched.
    if (!index) return false;
    decibels = decibels_[*index];
    return true;
}

float AudioMixer::GroupGain(AudioMixerGroup group) const {
    LUVORA_ASSERT(static_cast<std::size_t>(group) < decibels_.size(),
                  "an audio mixer group the mixer does not have");
    const float master = DecibelsToGain(decibels_[static_cast<std::size_t>(AudioMixerGroup::Master)]);
    // Returning here keeps the master level from being applied twice.
    if (group == AudioMixerGroup::Master) return master;
    // Gains multiply: a master gain of 0.5 and a group gain of 0.5 give 0.25.
    return master * DecibelsToGain(decibels_[static_cast<std::size_t>(group)]);
}

}  // namespace luvora
