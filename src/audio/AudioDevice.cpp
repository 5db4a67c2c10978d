// The process's one OpenAL device, and a context of it for each thread that plays sound.
#include "audio/AudioDevice.h"

#include "engine/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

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

// Engines on several threads share the one device, each with a context of its own (its own
// listener and sources, and its own lock inside OpenAL), bound to its thread. Opening and
// closing are locked; what sources check every frame is atomic or the thread's own.
struct State {
    std::mutex mutex;
    bool tried = false;
    ALCdevice* device = nullptr;
    std::vector<ALCcontext*> contexts;  // every thread's
    std::atomic<unsigned> generation{1};
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
};

State& GetState() {
    static State state;
    return state;
}

/// The calling thread's context; given back when the thread ends.
struct ThreadContext {
    ALCcontext* context = nullptr;
    unsigned generation = 0;  // of the device it was made on
    ~ThreadContext();
};

ThreadContext& OwnContext() {
    thread_local ThreadContext own;
    return own;
}

void DestroyContext(State& s, ALCcontext* context) {
    std::erase(s.contexts, context);
    alcDestroyContext(context);
}

ThreadContext::~ThreadContext() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (!context || generation != s.generation || !s.device) return;
    s.setThreadContext(nullptr);
    DestroyContext(s, context);
}

/// Makes the calling thread's context on the open device; false when it cannot.
bool BindThreadContext(State& s) {
    ThreadContext& own = OwnContext();
    if (own.context && own.generation == s.generation) return true;
    ALCcontext* context = alcCreateContext(s.device, nullptr);
    if (!context) return false;
    if (!s.setThreadContext(context)) {
        alcDestroyContext(context);
        return false;
    }
    s.contexts.push_back(context);
    own.context = context;
    own.generation = s.generation;
    // Full level within a source's minDistance, then falling as minDistance / distance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

}  // namespace

bool AudioDevice::Open() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    if (s.tried) return s.device && BindThreadContext(s);
    s.tried = true;
    QuietSoundLibraries();
    s.device = alcOpenDevice(nullptr);
    if (s.device) {
        s.setThreadContext = alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")
                                 ? reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                                       alcGetProcAddress(nullptr, "alcSetThreadContext"))
                                 : nullptr;
        ++s.generation;
        if (!s.setThreadContext || !BindThreadContext(s)) {
            alcCloseDevice(s.device);
            s.device = nullptr;
        }
    }
    if (!s.device) {
        Log::Warning("Audio: no sound device, the game runs muted");
        return false;
    }
    std::atexit(&AudioDevice::Shutdown);  // OpenAL complains about a device left open at exit
    Log::Info("Audio: {}", alcGetString(s.device, ALC_DEVICE_SPECIFIER));
    return true;
}

bool AudioDevice::IsOpen() {
    const ThreadContext& own = OwnContext();
    return own.context && own.generation == GetState().generation;
}

void AudioDevice::Shutdown() {
    State& s = GetState();
    std::lock_guard lock(s.mutex);
    s.tried = true;  // stay muted: a second device would not be the one the caller closed
    if (!s.device) return;
    s.setThreadContext(nullptr);
    while (!s.contexts.empty()) DestroyContext(s, s.contexts.back());
    alcCloseDevice(s.device);
    s.device = nullptr;
    ++s.generation;
}

unsigned AudioDevice::Generation() {
    return GetState().generation;
}

}  // namespace luvora
