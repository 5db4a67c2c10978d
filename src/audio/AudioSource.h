// A sound player on a game object: one clip at the object's position, through a mixer group.
#pragma once

#include "audio/AudioClip.h"
#include "audio/AudioMixerGroup.h"
#include "engine/Component.h"

#include <memory>

namespace luvora {

/// Plays `clip` from its object's position. Designer values may change at any time; the source
/// picks them up (and the mixer's levels) after every frame's updates and when it starts.
/// Deactivating the object or disabling the source stops it. Muted (no sound device), it keeps
/// its playing state by the clock: a clip "plays" for length / pitch real seconds.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;                   ///< what Play plays; may be none
    float volume = 1.0f;                               ///< 0..1, times the group's gain
    float pitch = 1.0f;                                ///< playback speed, 1 = normal (min 0.01)
    bool loop = false;                                 ///< start again at the end
    bool playOnStart = true;                           ///< Play on its first frame when a clip is set
    AudioMixerGroup output = AudioMixerGroup::Master;  ///< default "Master"
    bool spatial = true;                               ///< false: heard centred at full level
    float minDistance = 1.0f;                          ///< m; full level within, fading beyond

    ~AudioSource() override;

    /// Starts `clip` from its beginning (again, if it was playing). Nothing without a clip.
    void Play();
    /// Stops and rewinds; the clip stays set.
    void Stop();
    /// True from Play until the clip ends (never, while looping) or Stop.
    bool isPlaying() const;

    /// The gain handed to OpenAL: clamp(volume, 0, 1) x the group's gain.
    float EffectiveGain() const;
    /// The pitch handed to OpenAL (at least 0.01, which OpenAL accepts).
    float EffectivePitch() const;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Hands position, gain, pitch, looping and distance to the OpenAL source.
    void Apply();
    void Release();
    bool HasSource() const;

    unsigned source_ = 0;
    unsigned sourceGeneration_ = 0;
    std::shared_ptr<AudioClip> bound_;  // the clip whose buffer the OpenAL source holds
    // Muted playing state, by real time.
    bool mutedPlaying_ = false;
    double mutedEnd_ = 0.0;
};

}  // namespace luvora
