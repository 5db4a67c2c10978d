// The groups of the game's audio mixer that a source can send to.
#pragma once

#include "engine/FieldCodec.h"

namespace luvora {

/// Where a source's sound goes. Music and sound effects both pass through the master group.
enum class AudioMixerGroup {
    Master = 0,        ///< "Master": only the master level applies
    Music = 1,         ///< "Music": master x music
    SoundEffects = 2,  ///< "SoundEffects": master x sound effects
};

/// Scene documents name the group: "Master", "Music" or "SoundEffects".
template <>
struct FieldCodec<AudioMixerGroup> {
    static Status Read(const nlohmann::json& v, AudioMixerGroup& out, LoadContext&) {
        if (v == "Master")
            out = AudioMixerGroup::Master;
        else if (v == "Music")
            out = AudioMixerGroup::Music;
        else if (v == "SoundEffects")
            out = AudioMixerGroup::SoundEffects;
        else
            return Status::Failure("expected \"Master\", \"Music\" or \"SoundEffects\"");
        return Status::Ok();
    }
};

}  // namespace luvora
