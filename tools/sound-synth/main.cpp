// sound-synth: writes every sound of the game into a folder (WAV, and Ogg Vorbis for the music).
#include "Sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes each sound from synth::AllSounds as a file in the folder named on the command line. main
// picks the writer by extension: .ogg goes to WriteOgg, anything else to WriteWav, and the first
// failure ends the run with exit code 1. WriteWav lays out its header by hand through Put16 and
// Put32, while WriteOgg drives libvorbis from samples to blocks, packets and finally Ogg pages.
// Both treat the buffer as one channel at synth::kRate and end by returning the stream's state.
void Put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
// Low half first, matching Put16's low byte first: 0x11223344 is written as 44 33 22 11, the byte
// order RIFF needs.
void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const synth::Buffer& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // integer PCM
    Put16(out, 1);  // mono
    Put32(out, synth::kRate);
    Put32(out, synth::kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamping comes before the cast, or loud samples would wrap: 1.5 would scale to 49151 and
        // turn negative as 16 bits.
        const long v = std::lround(std::fmax(-1.0f, std::fmin(1.0f, s)) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return static_cast<bool>(out);
}

bool WriteOgg(const std::filesystem::path& path, const synth::Buffer& samples, float quality) {
    std::ofstream out(path, std::ios::binary);
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, synth::kRate, quality) != 0) return false;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "luvora sound-synth");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4c75766f);  // a fixed serial keeps the file the same on every run
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers onto pages of their own, because Vorbis audio must begin on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    std::size_t at = 0;
    bool ended = false;
    while (!ended) {
        const std::size_t chunk = std::min<std::size_t>(1024, samples.size() - at);
        // Writing zero samples marks the end of the stream. With 2500 samples the chunks are 1024,
        // 1024, 452 and then 0.
        if (chunk == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            std::memcpy(buffer[0], samples.data() + at, chunk * sizeof(float));
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            at += chunk;
        }
        // A chunk may complete no block or several, so this drains whatever is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
                    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Ends the loop after the final drain even if no page carried the end-of-stream flag.
        if (chunk == 0) ended = true;
    }
    // The info goes last because the encoder state still points to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound-synth OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const synth::Sound& sound : synth::AllSounds()) {
        const std::filesystem::path path = folder / sound.file;
        const bool ok =
            path.extension() == ".ogg" ? WriteOgg(path, sound.samples, 0.2f) : WriteWav(path, sound.samples);
        if (!ok) {
            std::fprintf(stderr, "sound-synth: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-18s %5.2f s\n", sound.file.c_str(),
                    static_cast<double>(sound.samples.size()) / synth::kRate);
    }
    return 0;
}
