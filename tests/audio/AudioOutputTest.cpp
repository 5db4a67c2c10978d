// End to end through OpenAL: what the wave-file output recorded (pan and master level), and a
// game without any sound device running muted.
#include "audio/AudioDevice.h"
#include "audio/AudioListener.h"
#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "audio/AudioTestClips.h"
#include "audio/ChildProcess.h"
#include "audio/Decibels.h"
#include "audio/WavCodec.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace luvora {
namespace {

using testing::HeadlessGame;

constexpr float kToneSeconds = 0.4f;
constexpr double kRoundSeconds = 0.7;  // each round: the tone, then silence

/// Runs frames for `seconds` of wall-clock time: the wave output mixes in real time.
void PlayFor(HeadlessGame& game, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        game.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs in the child only, with the wave output configured: a tone 2 m to the listener's right,
// first at full master level, then with the master slider at 0.5.
TEST(AudioOutputChild, DISABLED_PlaysToTheRightTwice) {
    {
        HeadlessGame game;
        AudioSource* source = nullptr;
        game.LoadScene([&](Scene& scene) {
            scene.CreateObject("Camera")->AddComponent<AudioListener>();
            GameObject* speaker = scene.CreateObject("Speaker");
            speaker->transform().SetPosition({2.0f, 0.0f, 0.0f});
            source = speaker->AddComponent<AudioSource>();
            source->clip = test::ToneClip(kToneSeconds, 0.5f);
            source->output = AudioMixerGroup::SoundEffects;
            source->playOnStart = false;
        });
        ASSERT_TRUE(AudioDevice::IsOpen());
        source->Play();
        PlayFor(game, kRoundSeconds);
        ASSERT_TRUE(AudioMixer::Main().SetFloat("MasterVoulume", LinearToDecibels(0.5f)));
        source->Play();
        PlayFor(game, kRoundSeconds);
    }
    AudioDevice::Shutdown();  // finishes the file
}

struct Burst {
    double left = 0.0, right = 0.0;  // RMS per channel
};

/// The RMS of each channel over the loud stretches of the recording, split where it is quiet.
std::vector<Burst> FindBursts(const PcmData& pcm) {
    const std::size_t block = static_cast<std::size_t>(pcm.sampleRate / 100);  // 10 ms
    std::vector<Burst> bursts;
    bool inBurst = false;
    double sumL = 0, sumR = 0;
    std::size_t count = 0;
    for (std::size_t start = 0; start + block <= pcm.frames(); start += block) {
        double l = 0, r = 0;
        for (std::size_t i = start; i < start + block; ++i) {
            l += pcm.samples[2 * i] * pcm.samples[2 * i];
            r += pcm.samples[2 * i + 1] * pcm.samples[2 * i + 1];
        }
        const bool loud = std::sqrt((l + r) / (2.0 * block)) > 0.005;
        if (loud) {
            sumL += l;
            sumR += r;
            count += block;
        } else if (inBurst) {
            bursts.push_back({std::sqrt(sumL / count), std::sqrt(sumR / count)});
            sumL = sumR = 0;
            count = 0;
        }
        inBurst = loud;
    }
    if (inBurst) bursts.push_back({std::sqrt(sumL / count), std::sqrt(sumR / count)});
    return bursts;
}

TEST(AudioOutput, ASoundOnTheRightIsLouderRightAndHalfMasterIsSixDecibelsLower) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    const std::string wav = folder + "/out.wav";
    const std::string conf = folder + "/alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\nfrequency = 44100\nhrtf = false\n[wave]\nfile = "
                        << wav << "\n";
    const test::ChildResult child =
        test::RunTestInChild("AudioOutputChild.DISABLED_PlaysToTheRightTwice",
                             {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf}}, folder + "/child.txt");
    ASSERT_EQ(child.exitCode, 0) << child.output;

    std::ifstream file(wav, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    const auto pcm = DecodeWav(bytes, error);
    ASSERT_TRUE(pcm) << error;
    ASSERT_EQ(pcm->channels, 2);
    const std::vector<Burst> bursts = FindBursts(*pcm);
    ASSERT_EQ(bursts.size(), 2u) << "two tones separated by silence";
    for (const Burst& b : bursts) EXPECT_GT(b.right, 4.0 * b.left) << "panned to the right";
    const double drop = 20.0 * std::log10(bursts[1].right / bursts[0].right);
    EXPECT_NEAR(drop, -6.02, 0.5);
    std::filesystem::remove_all(folder);
}

// Runs in the child only, with an output that does not exist.
TEST(AudioOutputChild, DISABLED_RunsMutedAndSaysSoOnce) {
    HeadlessGame game;
    AudioSource* source = nullptr;
    game.LoadScene([&](Scene& scene) {
        source = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = test::ToneClip(0.3f);
    });
    game.RunFrames(1);  // plays on its first frame
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_TRUE(source->isPlaying());
    game.RunFrames(20);
    EXPECT_FALSE(source->isPlaying()) << "a muted clip still ends after its length";
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    int said = 0;
    for (const std::string& line : game.log().Texts())
        said += line == "Audio: no sound device, the game runs muted";
    EXPECT_EQ(said, 1);
}

TEST(AudioOutput, WithoutADeviceTheGameRunsMuted) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    const test::ChildResult child = test::RunTestInChild("AudioOutputChild.DISABLED_RunsMutedAndSaysSoOnce",
                                                         {{"ALSOFT_DRIVERS", "none"}}, folder + "/child.txt");
    EXPECT_EQ(child.exitCode, 0) << child.output;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace luvora
