// The process's one OpenAL device and context.
#include "audio/AudioDevice.h"

#include "engine/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

namespace luvora {

namespace {

struct State {
    bool tried = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    unsigned generation = 1;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

bool AudioDevice::Open() {
    State& s = GetState();
    if (s.tried) return s.context != nullptr;
    s.tried = true;
    s.device = alcOpenDevice(nullptr);
    if (s.device) {
        s.context = alcCreateContext(s.device, nullptr);
        if (!s.context || !alcMakeContextCurrent(s.context)) {
            if (s.context) alcDestroyContext(s.context);
            s.context = nullptr;
            alcCloseDevice(s.device);
            s.device = nullptr;
        }
    }
    if (!s.context) {
        Log::Warning("Audio: no sound device, the game runs muted");
        return false;
    }
    // Full level within a source's minDistance, then falling as minDistance / distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    ++s.generation;
    std::atexit(&AudioDevice::Shutdown);  // OpenAL complains about a device left open at exit
    Log::Info("Audio: {}", alcGetString(s.device, ALC_DEVICE_SPECIFIER));
    return true;
}

bool AudioDevice::IsOpen() {
    return GetState().context != nullptr;
}

void AudioDevice::Shutdown() {
    State& s = GetState();
    s.tried = true;  // stay muted: a second device would not be the one the caller closed
    if (!s.context) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    ++s.generation;
}

unsigned AudioDevice::Generation() {
    return GetState().generation;
}

}  // namespace luvora
