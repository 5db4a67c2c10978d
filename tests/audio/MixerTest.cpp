// Decibel conversion, the mixer's exposed parameters and the gain a source ends up with.
#include "audio/AudioMixer.h"
#include "audio/AudioSource.h"
#include "audio/Decibels.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace luvora {
namespace {

// Checks the path a volume takes from a slider level to the gain of a source: level to decibels,
// decibels stored as mixer parameters, group gains multiplied through the master, then the
// source's own volume. The table-driven part converts levels both ways and needs no engine. The
// tests that touch AudioMixer::Main() first create a HeadlessGame, because each engine brings a
// mixer with fresh parameters.
struct DecibelCase {
    float level;
    float decibels;
};
class LevelToDecibels : public ::testing::TestWithParam<DecibelCase> {};

TEST_P(LevelToDecibels, TwentyLogTen) {
    const DecibelCase c = GetParam();
    EXPECT_NEAR(LinearToDecibels(c.level), c.decibels, 0.01f);
    // The way back is checked with a relative tolerance, so that level 0.0001 must be met within
    // 1e-7; a fixed 0.01 would let a gain of zero pass there.
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.level, c.level * 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelToDecibels,
                         ::testing::Values(DecibelCase{1.0f, 0.0f}, DecibelCase{0.5f, -6.02f},
                                           DecibelCase{0.25f, -12.04f}, DecibelCase{0.1f, -20.0f},
                                           DecibelCase{0.0001f, -80.0f}),
                         luvora::cases::NamedBy([](const DecibelCase& c) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so the level cannot be pasted in as "0.5".
                             return "Level" + luvora::cases::NumberName(c.level);
                         }));

TEST(Decibels, SilenceIsMinusInfinityAndGainZero) {
    EXPECT_TRUE(std::isinf(LinearToDecibels(0.0f)) && LinearToDecibels(0.0f) < 0.0f);
    // The logarithm of a negative number is NaN, which isinf rejects, so levels below zero have to
    // be treated as silence.
    EXPECT_TRUE(std::isinf(LinearToDecibels(-1.0f)));
    EXPECT_EQ(DecibelsToGain(LinearToDecibels(0.0f)), 0.0f);
}

TEST(AudioMixer, ExposesItsThreeParametersByName) {
    testing::HeadlessGame game;
    AudioMixer& mixer = AudioMixer::Main();
    // Starting at 1 shows that the first GetFloat really writes its result.
    float value = 1.0f;
    for (const char* name : {"MasterVoulume", "MusicVolume", "SoundEffectVolume"}) {
        EXPECT_TRUE(mixer.GetFloat(name, value)) << name;
        EXPECT_EQ(value, 0.0f) << name;
    }
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", -6.0f)) << "the master parameter is spelled MasterVoulume";
    EXPECT_FALSE(mixer.GetFloat("SFXVolume", value));
}

TEST(AudioMixer, GroupsMultiplyThroughTheMaster) {
    testing::HeadlessGame game;
    AudioMixer& mixer = AudioMixer::Main();
    mixer.SetFloat("MasterVoulume", LinearToDecibels(0.5f));
    mixer.SetFloat("SoundEffectVolume", LinearToDecibels(0.25f));
    mixer.SetFloat("MusicVolume", LinearToDecibels(0.0f));
    EXPECT_NEAR(mixer.GroupGain(AudioMixerGroup::Master), 0.5f, 1e-5f);
    // The master's 0.5 times the group's own 0.25 gives 0.125.
    EXPECT_NEAR(mixer.GroupGain(AudioMixerGroup::SoundEffects), 0.125f, 1e-5f);
    EXPECT_EQ(mixer.GroupGain(AudioMixerGroup::Music), 0.0f);

    AudioSource* source = nullptr;
    game.LoadScene([&](Scene& scene) { source = scene.CreateObject("Ball")->AddComponent<AudioSource>(); });
    source->output = AudioMixerGroup::SoundEffects;
    source->volume = 0.5f;
    // The volume comes on top of the group gain: 0.125 * 0.5 = 0.0625. A volume of 3 counts as 1,
    // which leaves 0.125.
    EXPECT_NEAR(source->EffectiveGain(), 0.0625f, 1e-5f);
    source->volume = 3.0f;  // a source never plays above its full level
    EXPECT_NEAR(source->EffectiveGain(), 0.125f, 1e-5f);
}

TEST(AudioMixer, EachEngineHasItsOwn) {
    {
        // The inner block ends the first engine before the second starts, so a level of -20 dB
        // that outlived it would show up below.
        testing::HeadlessGame first;
        AudioMixer::Main().SetFloat("MusicVolume", -20.0f);
    }
    testing::HeadlessGame second;
    float value = 1.0f;
    AudioMixer::Main().GetFloat("MusicVolume", value);
    EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace luvora
