// The process's one OpenAL device and context.
#include "audio/AudioDevice.h"

#include "engine/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace luvora {

namespace {

// ALSA's error reporter as libasound declares it; ours drops every message.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

/// Keeps the sound libraries' own chatter off the console: OpenAL Soft's "AL lib:" lines and the
/// "ALSA lib ..." lines libasound prints while OpenAL probes for a card. The game reports the
/// outcome itself in one line. A log level the player set in ALSOFT_LOGLEVEL is kept.
void QuietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
    // libasound is not ours to link: OpenAL loads it when it probes. Loading it first (the same
    // copy OpenAL will get) lets us install the handler; the handle stays open for the process.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;  // no ALSA on this system: nothing to silence
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}

// Engines on several threads share the one device: opening and closing are locked, and what
// sources check every frame is atomic.
struct State {
    std::mutex mutex;
    bool tried = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::atomic<bool> open{false};
    std::atomic<unsigned> generation{1};
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

bool AudioDevice::Open() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.tried) return s.context != nullptr;
    s.tried = true;
    QuietSoundLibraries();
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
    s.open = true;
    std::atexit(&AudioDevice::Shutdown);  // OpenAL complains about a device left open at exit
    Log::Info("Audio: {}", alcGetString(s.device, ALC_DEVICE_SPECIFIER));
    return true;
}

bool AudioDevice::IsOpen() {
    return GetState().open;
}

void AudioDevice::Shutdown() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.tried = true;  // stay muted: a second device would not be the one the caller closed
    if (!s.context) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.open = false;
    ++s.generation;
}

unsigned AudioDevice::Generation() {
    return GetState().generation;
}

}  // namespace luvora
