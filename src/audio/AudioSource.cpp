// A sound player on a game object, on an OpenAL source.
#include "audio/AudioSource.h"

#include "audio/AudioDevice.h"
#include "audio/AudioMixer.h"
#include "audio/OpenAlSpace.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

#include <AL/al.h>

#include <algorithm>

namespace luvora {

// Plays a clip through an OpenAL source of its own, or only keeps time by the clock when there is
// no sound. Play opens the device, makes the source when needed, binds the clip's buffer and
// starts it; LateUpdate then sends the current fields again, so changes are heard while the sound
// plays. Disabling stops the sound and lets go of the clip, and destruction also deletes the
// source.
LUVORA_COMPONENT(AudioSource) {
    type.Field("clip", &AudioSource::clip);
    type.Field("volume", &AudioSource::volume);
    type.Field("pitch", &AudioSource::pitch);
    type.Field("loop", &AudioSource::loop);
    type.Field("playOnStart", &AudioSource::playOnStart);
    type.Field("output", &AudioSource::output);
    type.Field("spatial", &AudioSource::spatial);
    type.Field("minDistance", &AudioSource::minDistance);
    type.Operation("Play", &AudioSource::Play);
    type.Operation("Stop", &AudioSource::Stop);
}

namespace {
constexpr float kMinimumPitch = 0.01f;
}

AudioSource::~AudioSource() {
    Release();
}

float AudioSource::EffectiveGain() const {
    return std::clamp(volume, 0.0f, 1.0f) * AudioMixer::Main().GroupGain(output);
}

float AudioSource::EffectivePitch() const {
    // Zero or negative pitch becomes 0.01, which also keeps the division in Play away from zero.
    return std::max(pitch, kMinimumPitch);
}

bool AudioSource::HasSource() const {
    return source_ != 0 && sourceGeneration_ == AudioDevice::Generation();
}

void AudioSource::Play() {
    if (!clip) return;
    if (!AudioDevice::Open()) {
        mutedPlaying_ = true;
        // Pitch shortens the sound: a 3-second clip at pitch 1.5 ends 2 seconds from now.
        mutedEnd_ = Time::realtimeSinceStartup() + clip->length() / EffectivePitch();
        return;
    }
    if (!HasSource()) {
        alGetError();
        ALuint id = 0;
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) return;  // out of OpenAL sources: this sound is not heard
        source_ = id;
        sourceGeneration_ = AudioDevice::Generation();
    }
    // OpenAL refuses a new buffer on a playing source, so it is stopped before the clip can
    // change.
    alSourceStop(source_);
    if (bound_ != clip) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(clip->Buffer()));
        bound_ = clip;
    }
    // Sent before playing, so the sound does not start with old settings and wait for LateUpdate
    // to correct them.
    Apply();
    alSourcePlay(source_);
}

void AudioSource::Stop() {
    // Cleared before the source check, because a muted sound has no source and would return early.
    mutedPlaying_ = false;
    if (!HasSource()) return;
    alSourceStop(source_);
    alSourceRewind(source_);
    // Let go of the buffer so the clip can be freed while this source waits in a pool.
    alSourcei(source_, AL_BUFFER, 0);
    bound_.reset();
}

bool AudioSource::isPlaying() const {
    if (HasSource()) {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    if (!mutedPlaying_) return false;
    // A looping sound has no end, so mutedEnd_ counts only when loop is off.
    return loop || Time::realtimeSinceStartup() < mutedEnd_;
}

void AudioSource::Start() {
    if (playOnStart && clip) Play();
}

void AudioSource::LateUpdate() {
    Apply();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Release();
}

void AudioSource::Apply() {
    if (!HasSource()) return;
    // A non-spatial sound sits at the origin relative to the listener, so it stays put however the
    // listener moves.
    const glm::vec3 position = spatial ? ToOpenAl(transform().position()) : glm::vec3(0.0f);
    alSourcei(source_, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    alSource3f(source_, AL_POSITION, position.x, position.y, position.z);
    alSourcef(source_, AL_GAIN, EffectiveGain());
    alSourcef(source_, AL_PITCH, EffectivePitch());
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL rejects a negative reference distance, so anything below 0.001 is raised to it.
    alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
}

void AudioSource::Release() {
    // Both OnDestroy and the destructor come here; with source_ set to 0, the second call deletes
    // nothing.
    if (HasSource()) alDeleteSources(1, &source_);
    source_ = 0;
    bound_.reset();
    mutedPlaying_ = false;
}

}  // namespace luvora
