// Reading Ogg Vorbis files through vorbisfile, from memory.
#include "audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace luvora {

namespace {

// Decodes a complete Ogg Vorbis stream held in memory into interleaved float samples. vorbisfile
// pulls its input through three callbacks that share one MemoryStream, whose position they move
// and report. DecodeOgg opens the stream, checks its layout, then gathers decoded blocks until the
// library reports the end.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, stream.bytes.size() - stream.at);
    std::memcpy(out, stream.bytes.data() + stream.at, n);
    stream.at += n;
    return size ? n / size : 0;
}

// A target outside the bytes is refused and leaves the position alone. The end itself is allowed,
// so the subtraction in Read cannot wrap.
int Seek(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream.at);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(stream.bytes.size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(stream.bytes.size())) return -1;
    stream.at = static_cast<std::size_t>(target);
    return 0;
}

long Tell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

}  // namespace

std::optional<PcmData> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    // No close callback: the bytes belong to the caller.
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis file";
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(&file, -1);
    PcmData pcm;
    pcm.channels = info ? info->channels : 0;
    pcm.sampleRate = info ? static_cast<int>(info->rate) : 0;
    // The file is open from here on, so each way out has to call ov_clear.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0) {
        ov_clear(&file);
        error = "unsupported Ogg Vorbis channel layout";
        return std::nullopt;
    }
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0)
        pcm.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(pcm.channels));
    for (;;) {
        float** channels = nullptr;
        int section = 0;
        const long frames = ov_read_float(&file, &channels, 4096, &section);
        if (frames == 0) break;
        // A negative count reports a gap or corrupt data; the samples gathered so far are dropped
        // with it.
        if (frames < 0) {
            ov_clear(&file);
            error = "damaged Ogg Vorbis stream";
            return std::nullopt;
        }
        for (long i = 0; i < frames; ++i) {
            // The library hands out one array per channel; stereo is stored as left 0, right 0,
            // left 1, right 1.
            for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(channels[c][i]);
        }
    }
    ov_clear(&file);
    return pcm;
}

}  // namespace luvora
