// Decoding clips: WAV sample formats, Ogg Vorbis, damaged files, and every sound the game ships.
#include "audio/AudioClip.h"
#include "audio/OggDecoder.h"
#include "audio/WavCodec.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace luvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the audio decoders against WAVE files built in memory and against the sound files in the
// assets folder. MakeWav assembles a file from Put and Tag, and the parameterised test decodes one
// ramp in several sample formats, so a single set of expectations covers them all. Put writes the
// lowest byte first, as WAVE requires: 22050, or 0x5622, in four bytes becomes 22 56 00 00 in hex.
// The remaining tests cover damaged input, the levels and edges of the listed sounds, and loading
// through the asset system.
void Put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters without the terminator, so the text must have at least four.
void Tag(Bytes& b, const char* four) {
    b.insert(b.end(), four, four + 4);
}

/// A WAVE file of `frames` frames; `format` 1 = integer, 3 = float; `extensible` wraps it in
/// WAVE_FORMAT_EXTENSIBLE as OpenAL's file output writes it. Samples ramp from -0.5 up.
Bytes MakeWav(int format, int bits, int channels, int frames, bool extensible,
              std::uint32_t dataSizeField = 0) {
    Bytes data;
    for (int i = 0; i < frames * channels; ++i) {
        // The ramp runs over interleaved samples, not frames: 100 stereo frames take 200 steps and
        // end at 0.495, just short of 0.5.
        const double value = -0.5 + static_cast<double>(i) / (frames * channels);
        if (format == 3) {
            const float f = static_cast<float>(value);
            std::uint32_t raw;
            // Copies the float's bit pattern; a cast would convert the value to an integer
            // instead.
            std::memcpy(&raw, &f, 4);
            Put(data, raw, 4);
        } else if (bits == 8) {
            // 8-bit WAVE samples are unsigned with silence at 128, so -0.5 is stored as 64.
            data.push_back(static_cast<std::uint8_t>(std::lround(value * 128.0 + 128.0)));
        } else {
            // Full scale is 2 to the power bits - 1: at 16 bits -0.5 becomes -16384. Put then
            // keeps the low bytes, which for 24 bits are the lower three of the two's complement
            // value.
            const double scale = std::ldexp(1.0, bits - 1);
            Put(data, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * scale))),
                bits / 8);
        }
    }
    Bytes b;
    Tag(b, "RIFF");
    // The RIFF size stays 0, so these files decode only if the reader does not depend on it.
    Put(b, 0, 4);
    Tag(b, "WAVE");
    Tag(b, "LIST");  // a chunk readers must skip
    Put(b, 3, 4);
    // The size field says 3 but four bytes follow. A reader that forgets the padding byte starts
    // one byte early and misses the fmt chunk.
    b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
    Tag(b, "fmt ");
    // The basic fields take 16 bytes. The extensible form adds a 2-byte length and the 22 bytes it
    // announces, 40 in all.
    Put(b, extensible ? 40 : 16, 4);
    // 0xFFFE marks the extensible form; the real format number then comes later, in the first two
    // bytes of the subformat.
    Put(b, extensible ? 0xFFFE : static_cast<std::uint32_t>(format), 2);
    Put(b, static_cast<std::uint32_t>(channels), 2);
    Put(b, 22050, 4);
    // Bytes per second, then bytes per frame: 24-bit stereo gives 132300 and 6.
    Put(b, static_cast<std::uint32_t>(22050 * channels * bits / 8), 4);
    Put(b, static_cast<std::uint32_t>(channels * bits / 8), 2);
    Put(b, static_cast<std::uint32_t>(bits), 2);
    if (extensible) {
        // Counts what follows: 2 bytes of valid bits, 4 of channel mask and 16 of subformat, the
        // last made of the format number and the 14-byte tail.
        Put(b, 22, 2);
        Put(b, static_cast<std::uint32_t>(bits), 2);
        Put(b, 3, 4);  // channel mask
        Put(b, static_cast<std::uint32_t>(format), 2);
        const std::uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guidTail, guidTail + 14);
    }
    Tag(b, "data");
    // A nonzero dataSizeField replaces the true size, which lets a test declare a length that the
    // bytes do not have.
    Put(b, dataSizeField ? dataSizeField : static_cast<std::uint32_t>(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// One row of the format table. The name becomes part of the test's name, and tolerance is the
// largest sample error allowed for that format.
struct WavCase {
    const char* name;
    int format, bits, channels;
    bool extensible;
    float tolerance;
};
class WavFormats : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavFormats, DecodeToTheSameRamp) {
    const WavCase c = GetParam();
    std::string error;
    const auto pcm = DecodeWav(MakeWav(c.format, c.bits, c.channels, 100, c.extensible), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, c.channels);
    EXPECT_EQ(pcm->sampleRate, 22050);
    ASSERT_EQ(pcm->frames(), 100u);
    EXPECT_NEAR(pcm->samples.front(), -0.5f, c.tolerance);
    // The last of N samples is -0.5 + (N - 1) / N, or 0.5 - 1 / N: 0.49 for mono and 0.495 for
    // stereo.
    EXPECT_NEAR(pcm->samples.back(), 0.5f - 1.0f / static_cast<float>(100 * c.channels), c.tolerance);
    EXPECT_NEAR(pcm->length(), 100.0 / 22050.0, 1e-9);
}

// Tolerances follow the sample size. Rounding to 8 bits can be off by 1/256, about 0.004, and to
// 16 bits by about 0.000015, both within their limits. Floats are stored without scaling, so they
// must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormats,
    ::testing::Values(WavCase{"Int8", 1, 8, 1, false, 0.01f}, WavCase{"Int16", 1, 16, 1, false, 1e-4f},
                      WavCase{"Int24Stereo", 1, 24, 2, false, 1e-6f},
                      WavCase{"Int32", 1, 32, 1, false, 1e-6f}, WavCase{"Float", 3, 32, 1, false, 0.0f},
                      WavCase{"FloatExtensibleStereo", 3, 32, 2, true, 0.0f}),
    [](const ::testing::TestParamInfo<WavCase>& param) { return std::string(param.param.name); });

// The header claims 0xFFFFFFFF bytes while only 400 follow (50 frames of two 4-byte samples). The
// decoder must stop at the real end and still return every frame.
TEST(WavCodec, ADataSizeLeftUnfinishedIsReadToTheEnd) {
    std::string error;
    const auto pcm = DecodeWav(MakeWav(3, 32, 2, 50, true, 0xFFFFFFFFu), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->frames(), 50u);
}

TEST(WavCodec, RejectsWhatItCannotRead) {
    std::string error;
    EXPECT_FALSE(DecodeWav(Bytes{'R', 'I', 'F', 'F'}, error));
    EXPECT_EQ(error, "not a WAVE file");
    // The header is well formed here; the 12-bit sample size alone causes the refusal.
    EXPECT_FALSE(DecodeWav(MakeWav(1, 12, 1, 10, false), error));
    EXPECT_EQ(error, "unsupported WAVE sample format");
    // Ten mono 16-bit frames take 20 bytes and the data chunk's tag and size 8, so dropping 28
    // leaves a file that ends after the fmt chunk.
    Bytes noData = MakeWav(1, 16, 1, 10, false);
    noData.resize(noData.size() - 28);  // cut inside the data chunk's header
    EXPECT_FALSE(DecodeWav(noData, error));
    std::string oggError;
    // A valid WAVE file goes to the Ogg decoder, which must refuse it by content, as it gets no
    // file name.
    EXPECT_FALSE(DecodeOgg(MakeWav(1, 16, 1, 10, false), oggError));
    EXPECT_EQ(oggError, "not an Ogg Vorbis file");
}

// Every sound the game ships decodes, is mono at 22 050 Hz, is short (the music longer),
// neither silent nor clipped, and starts and ends without a click.
TEST(ShippedSounds, AllDecodeAsShortCleanMonoClips) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::HeadlessGame::SourceDir()) / "assets/sounds";
    // The list is kept by hand: a new sound is checked only once it is added here, and a renamed
    // one fails to load.
    const std::vector<std::string> expected = {
        "BallClick1.wav", "BallClick2.wav",  "BallClick3.wav", "MazeKnock1.wav", "MazeKnock2.wav",
        "MazeKnock3.wav", "RollingHum.wav",  "RingChime.wav",  "Win.wav",        "ExclusiveWin.wav",
        "Loss.wav",       "ButtonClick.wav", "Purchase.wav",   "Select.wav",     "WallHit.wav",
        "WallBreak.wav",  "Gate.wav",        "MusicLoop.ogg"};
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        std::string error;
        const auto clip = AudioClip::LoadFile((folder / name).string(), error);
        ASSERT_TRUE(clip) << error;
        // The clip's name is expected to be the file name up to its first dot, so Win.wav gives
        // Win.
        EXPECT_EQ(clip->name(), name.substr(0, name.find('.')));
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_LT(clip->length(), name == "MusicLoop.ogg" ? 20.0f : 3.0f);
        float peak = 0.0f;
        // Uses magnitudes, so a negative peak counts as much as a positive one.
        for (float s : clip->pcm().samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.99f);
        const auto& samples = clip->pcm().samples;
        // A looping clip runs from its last sample straight into its first, so the step between
        // them matters, not their distance from silence. Ending at 0.20 and starting at 0.17
        // passes with a step of 0.03.
        const bool loops = name == "RollingHum.wav" || name == "MusicLoop.ogg";
        if (loops) {
            EXPECT_LT(std::abs(samples.back() - samples.front()), 0.06f) << "the loop has a seam";
        } else {
            // A clip played once begins and ends against silence, so both edges must be near zero;
            // the end has the tighter limit.
            EXPECT_LT(std::abs(samples.front()), 0.02f);
            EXPECT_LT(std::abs(samples.back()), 0.01f);
        }
    }
}

TEST(AudioClip, LoadsAsAnAssetFieldAndReportsBadFiles) {
    testing::HeadlessGame game;
    std::string error;
    auto clip = game.engine().assets().Load<AudioClip>("assets/sounds/RingChime.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 1.8f, 1e-3f);
    // Refused for its extension, as the message shows. For the missing file below only the failure
    // is checked, not its wording.
    EXPECT_FALSE(game.engine().assets().Load<AudioClip>("assets/sounds/LICENSE.md", error));
    EXPECT_EQ(error, "sound files are .wav or .ogg");
    EXPECT_FALSE(game.engine().assets().Load<AudioClip>("assets/sounds/Missing.wav", error));
}

}  // namespace
}  // namespace luvora
