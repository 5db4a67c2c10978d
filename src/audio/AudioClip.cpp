// A sound asset and its OpenAL buffer.
#include "audio/AudioClip.h"

#include "audio/AudioDevice.h"
#include "audio/OggDecoder.h"
#include "audio/WavCodec.h"
#include "engine/Assert.h"
#include "engine/Assets.h"
#include "engine/DecodedFileCache.h"

#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <typeindex>
#include <vector>

namespace luvora {

namespace {

// Turns WAV and Ogg files into clips of decoded samples, and hands those samples to OpenAL as
// 16-bit buffers on demand. A static registration ties the asset loaders to LoadFile, which
// decodes through a cache shared by all calls and wraps the result in a clip. Loading makes no
// OpenAL call; that waits for Buffer. A clip remembers the device generation its buffer was made
// in, and both Buffer and the destructor compare it with the current one before using the name.
[[maybe_unused]] const bool kClipLoader =
    AssetLoaders::Register(std::type_index(typeid(AudioClip)),
                           [](const std::string& fullPath, std::string& error) -> std::shared_ptr<void> {
                               return AudioClip::LoadFile(fullPath, error);
                           });

}  // namespace

AudioClip::AudioClip(std::string clipName, PcmData pcm) : name_(std::move(clipName)), pcm_(std::move(pcm)) {
    // The decoders refuse anything else; OpenAL would be handed a format it cannot play.
    LUVORA_ASSERT((pcm_.channels == 1 || pcm_.channels == 2) && pcm_.sampleRate > 0,
                  "a clip of sound that is not mono or stereo, or has no sample rate");
}

AudioClip::~AudioClip() {
    // A buffer of a closed context went with it.
    if (buffer_ && bufferGeneration_ == AudioDevice::Generation()) alDeleteBuffers(1, &buffer_);
}

namespace {

std::optional<PcmData> DecodeSoundFile(const std::string& fullPath, std::string& error) {
    std::ifstream file(fullPath, std::ios::binary);
    if (!file) {
        error = "cannot read sound file";
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    std::string extension = std::filesystem::path(fullPath).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values. "Click.WAV"
    // gives ".wav" and is accepted.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::optional<PcmData> pcm;
    if (extension == ".wav") {
        pcm = DecodeWav(bytes, error);
    } else if (extension == ".ogg") {
        pcm = DecodeOgg(bytes, error);
    } else {
        error = "sound files are .wav or .ogg";
        return std::nullopt;
    }
    // Refused here with a message, because the AudioClip constructor asserts on more than two
    // channels.
    if (pcm && pcm->channels > 2) {
        error = "sounds are mono or stereo";
        return std::nullopt;
    }
    return pcm;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    static DecodedFileCache<PcmData> decoded;
    std::optional<PcmData> pcm = decoded.Get(fullPath, error, &DecodeSoundFile);
    if (!pcm) return nullptr;
    return std::make_shared<AudioClip>(std::filesystem::path(fullPath).stem().string(), std::move(*pcm));
}

unsigned AudioClip::Buffer() {
    if (!AudioDevice::IsOpen()) return 0;
    // A name from an earlier generation falls through, and a new buffer is filled from pcm_, which
    // the clip keeps.
    if (buffer_ && bufferGeneration_ == AudioDevice::Generation()) return buffer_;
    std::vector<std::int16_t> samples(pcm_.samples.size());
    std::transform(pcm_.samples.begin(), pcm_.samples.end(), samples.begin(), [](float s) {
        // Clamping first keeps loud samples inside 16 bits: 1.5 becomes 32767, -1.0 becomes
        // -32767, and 0.5 rounds to 16384.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    // Reading the error also clears it, so an older failure is not blamed on alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, pcm_.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), pcm_.sampleRate);
    buffer_ = buffer;
    bufferGeneration_ = AudioDevice::Generation();
    return buffer_;
}

}  // namespace luvora
