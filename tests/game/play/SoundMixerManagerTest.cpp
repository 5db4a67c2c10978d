// The volume sliders: saved levels reach the mixer on the first frame, moves reach the profile.
#include "audio/AudioMixer.h"
#include "game/play/SoundMixerManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace luvora {
namespace {

using testing::HeadlessGame;

struct MixerScene {
    SaveManager* profile = nullptr;
    SoundMixerManager* manager = nullptr;
    Slider* master = nullptr;
    Slider* music = nullptr;
    Slider* effects = nullptr;
};

// Builds a profile, three sliders and the manager that links them, without running a frame. Tests
// can therefore still write saved levels into the profile before the manager applies them on the
// first frame.
MixerScene LoadMixerScene(HeadlessGame& game, float sliderMinimum = 0.0001f) {
    MixerScene made;
    game.LoadScene([&](Scene& scene) {
        made.profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        // Points at the struct's own fields, so one loop can create the three sliders and store
        // each in its place.
        Slider** sliders[3] = {&made.master, &made.music, &made.effects};
        for (Slider** slider : sliders) {
            *slider = scene.CreateObject("Slider")->AddComponent<Slider>();
            (*slider)->SetMinValue(sliderMinimum);
            (*slider)->SetValue(1.0f);  // as designed: full
        }
        made.manager = scene.CreateObject("Mixer")->AddComponent<SoundMixerManager>();
        made.manager->MasterSlider = made.master;
        made.manager->MusicSlider = made.music;
        made.manager->SFXSlider = made.effects;
    });
    return made;
}

float Parameter(const char* name) {
    // A value that no level produces, so a parameter left unwritten fails the comparison instead
    // of passing as 0 dB.
    float value = 12345.0f;
    EXPECT_TRUE(AudioMixer::Main().GetFloat(name, value));
    return value;
}

// Levels reach the mixer as decibels, 20 * log10(level): 0.5 gives -6.02, 1 gives 0 and 0.1 gives
// -20. The sliders start at 1, so the 0.5 and 0.1 they show must come from the profile.
TEST(SoundMixerManager, FirstFrameAppliesTheSavedLevelsAndShowsThem) {
    HeadlessGame game;
    MixerScene s = LoadMixerScene(game);
    s.profile->MasterVolume = 0.5f;
    s.profile->MusicVolume = 1.0f;
    s.profile->SFXVolume = 0.1f;
    game.RunFrames(1);
    EXPECT_NEAR(Parameter("MasterVoulume"), -6.02f, 0.01f);
    EXPECT_NEAR(Parameter("MusicVolume"), 0.0f, 1e-5f);
    EXPECT_NEAR(Parameter("SoundEffectVolume"), -20.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.master->value(), 0.5f);
    EXPECT_FLOAT_EQ(s.music->value(), 1.0f);
    EXPECT_FLOAT_EQ(s.effects->value(), 0.1f);
}

TEST(SoundMixerManager, MovingASliderChangesMixerAndProfileWithoutSaving) {
    HeadlessGame game;
    MixerScene s = LoadMixerScene(game);
    game.RunFrames(1);
    // The checks follow with no frame between, so the change has to arrive during SetValue itself.
    // A level of 0.25 is -12.04 dB.
    s.effects->SetValue(0.25f);
    EXPECT_NEAR(Parameter("SoundEffectVolume"), -12.04f, 0.01f);
    EXPECT_FLOAT_EQ(s.profile->SFXVolume, 0.25f);
    s.music->SetValue(0.5f);
    EXPECT_FLOAT_EQ(s.profile->MusicVolume, 0.5f);
    EXPECT_NEAR(Parameter("MusicVolume"), -6.02f, 0.01f);
    game.RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(s.profile->SavePath()))
        << "levels are saved with the next save, not here";
}

// Level 0 has no finite decibel value, so the slider's floor of 0.0001 decides: 20 * log10(0.0001)
// is -80 dB. The profile must take over the clamped level, or it would disagree with what is shown
// and heard.
TEST(SoundMixerManager, ASliderThatClampsTheSavedLevelWritesTheClampedLevelBack) {
    HeadlessGame game;
    MixerScene s = LoadMixerScene(game, 0.0001f);
    s.profile->MasterVolume = 0.0f;  // a profile written before the sliders had a floor
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(s.master->value(), 0.0001f);
    EXPECT_FLOAT_EQ(s.profile->MasterVolume, 0.0001f);
    EXPECT_NEAR(Parameter("MasterVoulume"), -80.0f, 0.01f);
}

// The first frame must get by with null sliders and no SaveManager. Afterwards the setter, called
// directly, still reaches the mixer.
TEST(SoundMixerManager, WorksWithoutSlidersOrProfile) {
    HeadlessGame game;
    SoundMixerManager* manager = nullptr;
    game.LoadScene(
        [&](Scene& scene) { manager = scene.CreateObject("Mixer")->AddComponent<SoundMixerManager>(); });
    game.RunFrames(1);
    manager->SetMasterVolume(0.5f);
    EXPECT_NEAR(Parameter("MasterVoulume"), -6.02f, 0.01f);
}

}  // namespace
}  // namespace luvora
