// A sound asset: decoded samples (from WAV or Ogg Vorbis) and their OpenAL buffer.
#pragma once

#include "audio/PcmData.h"

#include <memory>
#include <optional>
#include <string>

namespace luvora {

/// A decoded sound. Loaded as an asset ("assets/sounds/Click.wav", ".ogg" too): the file is
/// read and decoded by the loader, on the scene loader's worker thread; the OpenAL buffer is
/// made on the main thread the first time the clip is played.
class AudioClip {
public:
    AudioClip(std::string clipName, PcmData pcm);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Decodes a file by its extension (.wav, .ogg); nullptr and `error` when it cannot.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);

    /// The file name without folder and extension ("Click").
    const std::string& name() const { return name_; }
    /// Seconds at pitch 1.
    float length() const { return static_cast<float>(pcm_.length()); }
    int channels() const { return pcm_.channels; }
    int frequency() const { return pcm_.sampleRate; }
    const PcmData& pcm() const { return pcm_; }

    /// The OpenAL buffer, made on first use; 0 while muted. Main thread only.
    unsigned Buffer();

private:
    std::string name_;
    PcmData pcm_;
    unsigned buffer_ = 0;
    unsigned bufferGeneration_ = 0;  // the device generation the buffer belongs to
};

}  // namespace luvora
