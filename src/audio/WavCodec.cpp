// Reading RIFF WAVE files.
#include "audio/WavCodec.h"

#include <cstring>

namespace luvora {

namespace {

// Turns a WAVE file held in memory into float samples. DecodeWav walks the chunks, remembers what
// the format chunk says and converts the first data chunk after it, one Sample call per value. U16
// and U32 assemble little-endian integers byte by byte, so the fields need no alignment.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Integers are divided by half their range, so 16-bit -32768 gives -1 and 16384 gives 0.5. Floats
// are copied unscaled and may lie outside -1..1.
float Sample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        float value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            auto v = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                               std::uint32_t(p[2]) << 16);
            // Extends the sign of a 24-bit value: 0xFFFFFF is 16777215, less 16777216 is -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

std::optional<PcmData> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAVE file";
        return std::nullopt;
    }
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t bodyAt = at + 8;
        // Cannot wrap: the loop condition keeps bodyAt within the file.
        const std::size_t available = bytes.size() - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below take up 16 bytes; a shorter or cut-off chunk ends the walk
            // with an error.
            if (size < 16 || size > available) break;
            const std::uint8_t* f = chunk + 8;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible && size >= 40)
                format = U16(f + 24);  // the sub-format GUID's first two bytes
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) break;
            const bool isFloat = format == kFormatFloat;
            const bool known =
                (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                (isFloat && bits == 32);
            // Passing this test also means blockAlign is not zero, which the division below relies
            // on. Stereo at 16 bits must give 2 * 2 = 4.
            if (!known || channels == 0 || rate == 0 || blockAlign != channels * (bits / 8)) {
                error = "unsupported WAVE sample format";
                return std::nullopt;
            }
            const std::size_t length = size > available ? available : size;
            // Rounds down, so an incomplete last frame is dropped: 10 bytes at 4 per frame give 2
            // frames.
            const std::size_t frameCount = length / blockAlign;
            PcmData pcm;
            pcm.channels = channels;
            pcm.sampleRate = static_cast<int>(rate);
            pcm.samples.resize(frameCount * channels);
            const std::uint8_t* p = chunk + 8;
            for (std::size_t i = 0; i < pcm.samples.size(); ++i, p += bits / 8)
                pcm.samples[i] = Sample(p, bits, isFloat);
            return pcm;
        }
        at = bodyAt + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "WAVE file has no data" : "WAVE file has no format chunk";
    return std::nullopt;
}

}  // namespace luvora
