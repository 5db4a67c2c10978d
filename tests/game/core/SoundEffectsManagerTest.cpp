// The sound effect pool: reuse, growth, returns after the sound's length, random choice.
#include "audio/AudioTestClips.h"
#include "engine/Time.h"
#include "game/core/SoundEffectsManager.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Plain pointers into the loaded scene; they must not be used after another scene is loaded into
// the same game.
struct PoolScene {
    SoundEffectsManager* manager = nullptr;
    GameObject* spawn = nullptr;
};

// Builds a manager with its default pool and an object to play from. The three coordinates differ,
// so a test of the position notices a swapped or missing axis.
PoolScene LoadPoolScene(HeadlessGame& game) {
    PoolScene made;
    game.LoadScene([&](Scene& scene) {
        made.manager = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        made.spawn = scene.CreateObject("Ball");
        made.spawn->transform().SetPosition({1.0f, 2.0f, 3.0f});
    });
    return made;
}

// A source at rest is both switched off and without a clip; one left holding its clip would not
// count as returned.
bool IsIdle(const AudioSource& source) {
    return !source.gameObject().activeSelf() && !source.clip;
}

TEST(SoundEffectsManager, ElevenSoundsInOneFrameGrowThePoolByOne) {
    HeadlessGame game;
    auto [manager, spawn] = LoadPoolScene(game);
    ASSERT_EQ(manager->pool.size(), 10u);
    for (const auto& idle : manager->pool) EXPECT_TRUE(IsIdle(*idle));

    const auto clip = test::ToneClip(0.3f);
    // The first ten calls empty the pool and the eleventh finds nothing there, so the manager has
    // to make a source. No frame runs in between, so none can come back early.
    for (int i = 0; i < 11; ++i) manager->PlaySoundEffectClip(clip, &spawn->transform(), 1.0f, 1.0f);
    EXPECT_TRUE(manager->pool.empty());
    EXPECT_EQ(manager->gameObject().children().size(), 11u);  // ten pooled and one new, all its children

    // The clip lasts 0.3 s, so all eleven are over by now, and the extra source joins the pool
    // instead of being destroyed.
    game.RunFrames(20);  // 0.4 s
    ASSERT_EQ(manager->pool.size(), 11u);
    for (const auto& idle : manager->pool) {
        ASSERT_TRUE(idle);
        EXPECT_TRUE(IsIdle(*idle));
        EXPECT_FALSE(idle->playOnStart);
        EXPECT_FALSE(idle->loop);
    }
    EXPECT_EQ(manager->gameObject().children().size(), 11u);
}

// Beyond what the sound device can play at once, a burst of hits reuses the oldest playing
// source instead of making sources nobody would hear (and that a frame would allocate).
TEST(SoundEffectsManager, AtTheLimitANewSoundTakesTheOldestPlayingSource) {
    HeadlessGame game;
    SoundEffectsManager* manager = nullptr;
    GameObject* spawn = nullptr;
    game.LoadScene([&](Scene& scene) {
        manager = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        // The pool is filled only after this callback has set the size, so starting at the limit
        // takes no growth during the test.
        manager->poolSize = SoundEffectsManager::kMaxSources;
        spawn = scene.CreateObject("Ball");
    });
    const auto longClip = test::ToneClip(1.0f);
    const auto shortClip = test::ToneClip(0.1f);
    // Sources are handed out from the front of the pool, so this one is taken by the first call of
    // the loop and is the oldest when the pool runs dry. It has to be read before that loop
    // empties the pool.
    AudioSource* first = manager->pool.front().Get();
    for (int i = 0; i < SoundEffectsManager::kMaxSources; ++i)
        manager->PlaySoundEffectClip(longClip, &spawn->transform(), 1.0f, 1.0f);
    ASSERT_TRUE(manager->pool.empty());
    // Five frames are 0.1 s, which leaves the long sounds 0.9 s to go when the short one cuts in.
    game.RunFrames(5);

    manager->PlaySoundEffectClip(shortClip, &spawn->transform(), 0.5f, 1.0f);
    EXPECT_EQ(manager->gameObject().children().size(),
              static_cast<std::size_t>(SoundEffectsManager::kMaxSources));
    EXPECT_EQ(first->clip, shortClip);
    EXPECT_FLOAT_EQ(first->volume, 0.5f);

    // Ten more frames are 0.2 s, past the short clip's 0.1 s, while the long sounds stand at 0.3 s
    // of 1 s. The one source in the pool must therefore be the one that was taken over.
    game.RunFrames(10);  // the short sound is over; the long ones play on
    ASSERT_EQ(manager->pool.size(), 1u);
    EXPECT_EQ(manager->pool.front().Get(), first);
    // The total is now 65 frames or 1.3 s. Had the first sound's timer still returned the taken
    // source, it would be in the pool twice and the size would be one too high.
    game.RunFrames(50);  // every long sound is over, and the stolen one's timer changed nothing
    EXPECT_EQ(manager->pool.size(), static_cast<std::size_t>(SoundEffectsManager::kMaxSources));
    EXPECT_EQ(manager->gameObject().children().size(),
              static_cast<std::size_t>(SoundEffectsManager::kMaxSources));
}

// A source is busy for the clip's nominal length in game time, whatever the pitch.
struct ReturnCase {
    float pitch;
    float timeScale;
    // The clip's 1.2 s divided by the time scale: at scale 0.5 that is 2.4 s. Pitch plays no part.
    double busySeconds;  // real seconds of 0.02 s frames until it is back
};

class SourceReturn : public ::testing::TestWithParam<ReturnCase> {};

// Brackets the return between two frame counts, so a source that comes back too soon fails as
// surely as one that comes back late.
TEST_P(SourceReturn, ComesBackWhenTheSoundHasPlayed) {
    const ReturnCase c = GetParam();
    HeadlessGame game;
    auto [manager, spawn] = LoadPoolScene(game);
    Time::SetTimeScale(c.timeScale);
    manager->PlaySoundEffectClip(test::ToneClip(1.2f), &spawn->transform(), 0.8f, c.pitch);
    // The pool's sources are children of the manager in the order they were made, so the first
    // child is the one the first sound took.
    AudioSource* busy = manager->gameObject().children().front()->GetComponent<AudioSource>();
    ASSERT_EQ(manager->pool.size(), 9u);
    EXPECT_TRUE(busy->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(busy->volume, 0.8f);
    EXPECT_FLOAT_EQ(busy->pitch, c.pitch);

    // For 1.2 s this is 60 frames less 2, so the source is checked as busy after 58 frames and as
    // back after 62. The cast cuts off fractions, but a quotient a hair under 60 would only shift
    // the checks to 57 and 61, still on either side of the return.
    const int framesBefore = static_cast<int>(c.busySeconds / 0.02) - 2;
    game.RunFrames(framesBefore);
    EXPECT_EQ(manager->pool.size(), 9u) << "back too early";
    EXPECT_TRUE(busy->clip);
    game.RunFrames(4);
    ASSERT_EQ(manager->pool.size(), 10u) << "not back in time";
    // A returned source goes to the end of the pool, so the other nine are used before it is used
    // again.
    EXPECT_EQ(manager->pool.back().Get(), busy);
    EXPECT_TRUE(IsIdle(*busy));
}

INSTANTIATE_TEST_SUITE_P(PitchAndTimeScale, SourceReturn,
                         ::testing::Values(ReturnCase{1.0f, 1.0f, 1.2}, ReturnCase{0.5f, 1.0f, 1.2},
                                           ReturnCase{2.0f, 1.0f, 1.2}, ReturnCase{1.0f, 0.5f, 2.4}),
                         luvora::cases::NamedBy([](const ReturnCase& c) {
                             // A googletest name may hold only letters, digits and underscores, so
                             // the floats can't be put in as they are.
                             return "Pitch" + luvora::cases::NumberName(c.pitch) + "Scale" +
                                    luvora::cases::NumberName(c.timeScale);
                         }));

TEST(SoundEffectsManager, PausedTimeKeepsSourcesBusyAndNewSoundsTakeNewSources) {
    HeadlessGame game;
    auto [manager, spawn] = LoadPoolScene(game);
    Time::SetTimeScale(0.0f);
    const auto clip = test::ToneClip(0.1f);
    // Ten sounds take the pooled sources and two need new ones, since a stopped clock never
    // returns any.
    for (int i = 0; i < 12; ++i) manager->PlaySoundEffectClip(clip, &spawn->transform(), 1.0f, 1.0f);
    // One second of real frames is ten times the clip's length, so a timer on real time would have
    // emptied the sources long before this.
    game.RunFrames(50);
    EXPECT_TRUE(manager->pool.empty());
    Time::SetTimeScale(1.0f);
    game.RunFrames(10);
    EXPECT_EQ(manager->pool.size(), 12u);
}

TEST(SoundEffectsManager, PlaysFromWhereTheObjectWasAndStaysThere) {
    HeadlessGame game;
    auto [manager, spawn] = LoadPoolScene(game);
    manager->PlaySoundEffectClip(test::ToneClip(1.0f), &spawn->transform(), 1.0f, 1.0f);
    // Moved after the sound began: a source that followed the object, or read its position late,
    // would end up at x = -5.
    spawn->transform().SetPosition({-5.0f, 0.0f, 0.0f});
    game.RunFrames(2);
    const AudioSource* busy = manager->gameObject().children().front()->GetComponent<AudioSource>();
    const glm::vec3 at = busy->transform().position();
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
}

TEST(SoundEffectsManager, RandomChoiceAndMissingInputs) {
    HeadlessGame game;
    auto [manager, spawn] = LoadPoolScene(game);
    const auto only = test::ToneClip(1.0f);

    // No clips to choose from, no object to play at and no clip at all: each call has to return
    // before it takes a source, or the pool would shrink.
    manager->PlayRandomSoundEffectClip({}, &spawn->transform(), 1.0f);
    manager->PlayRandomSoundEffectClip({only}, nullptr, 1.0f);
    manager->PlaySoundEffectClip(nullptr, &spawn->transform(), 1.0f, 1.0f);
    EXPECT_EQ(manager->pool.size(), 10u) << "nothing to play takes no source";

    for (int i = 0; i < 3; ++i) manager->PlayRandomSoundEffectClip({only}, &spawn->transform(), 0.5f);
    ASSERT_EQ(manager->pool.size(), 7u);
    for (int i = 0; i < 3; ++i) {
        // With a fresh pool, the three sounds sit on the first three children in order.
        const auto* busy =
            manager->gameObject().children()[static_cast<std::size_t>(i)]->GetComponent<AudioSource>();
        EXPECT_EQ(busy->clip, only);
        EXPECT_FLOAT_EQ(busy->pitch, 1.0f);
        EXPECT_FLOAT_EQ(busy->volume, 0.5f);
    }

    // Over many picks every clip of an array comes up.
    game.RunFrames(60);
    // The three sound alike but are separate objects, and the comparison below is by pointer, so
    // each can still be told apart.
    const std::vector<std::shared_ptr<AudioClip>> three{test::ToneClip(0.1f), test::ToneClip(0.1f),
                                                        test::ToneClip(0.1f)};
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 60; ++i) {
        // The source the next call will use, noted first because the call removes it from the
        // pool.
        AudioSource* next = manager->pool.front().Get();
        manager->PlayRandomSoundEffectClip(three, &spawn->transform(), 1.0f);
        for (std::size_t k = 0; k < 3; ++k) seen[k] += next->clip == three[k];
        game.RunFrames(6);  // back in the pool before the next pick
    }
    // If the picks are even, a given clip is missed 60 times with a chance of (2/3)^60, about 3 in
    // 100 billion, so chance alone won't fail this.
    for (int count : seen) EXPECT_GT(count, 0);
}

TEST(SoundEffectsManager, ASecondManagerRemovesItsObject) {
    HeadlessGame game;
    SoundEffectsManager* first = nullptr;
    SoundEffectsManager* second = nullptr;
    game.LoadScene([&](Scene& scene) {
        first = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        second = scene.CreateObject("MoreSounds")->AddComponent<SoundEffectsManager>();
    });
    // The reference turns false once the object is destroyed, whereas the plain pointer would be
    // left dangling. It is taken before the frame in which the object goes.
    Ref<GameObject> secondObject(&second->gameObject());
    game.RunFrames(1);
    EXPECT_EQ(SoundEffectsManager::instance.Get(), first);
    EXPECT_FALSE(secondObject);
}

TEST(SoundEffectsManager, TemplateSourcesKeepTheirSettingsButNeverLoopOrAutoPlay) {
    HeadlessGame game;
    auto prefab = std::make_shared<Prefab>();
    prefab->path = "test/SoundEffect.prefab.json";
    // Loop and playOnStart are switched on here on purpose: the manager must turn both off while
    // it keeps the output and the distance.
    prefab->object = nlohmann::json::parse(R"({"name": "Effect", "components": [
        {"type": "AudioSource", "output": "SoundEffects", "minDistance": 4, "loop": true, "playOnStart": true}]})");
    SoundEffectsManager* manager = nullptr;
    game.LoadScene([&](Scene& scene) {
        manager = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        manager->soundEffectTemplate = prefab;
        manager->poolSize = 3;
    });
    ASSERT_EQ(manager->pool.size(), 3u);
    const AudioSource& pooled = *manager->pool.front();
    EXPECT_EQ(pooled.gameObject().name, "Effect");
    EXPECT_EQ(pooled.output, AudioMixerGroup::SoundEffects);
    EXPECT_FLOAT_EQ(pooled.minDistance, 4.0f);
    EXPECT_FALSE(pooled.loop);
    EXPECT_FALSE(pooled.playOnStart);
}

}  // namespace
}  // namespace luvora
