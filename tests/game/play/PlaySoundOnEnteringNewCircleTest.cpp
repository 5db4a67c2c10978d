// A ring's chime plays for balls only, at the ring's trigger.
#include "audio/AudioTestClips.h"
#include "game/core/SoundEffectsManager.h"
#include "game/play/PlaySoundOnEnteringNewCircle.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

// Calls the ring's trigger handler directly and watches the sound manager's pool of idle sources.
// A source leaves the pool when it starts playing, so the pool's size tells whether a chime was
// played.
TEST(PlaySoundOnEnteringNewCircle, ABallEnteringPlaysOneOfTheRingsClipsAtTheRing) {
    testing::HeadlessGame game;
    SoundEffectsManager* sounds = nullptr;
    PlaySoundOnEnteringNewCircle* ring = nullptr;
    SphereCollider* ball = nullptr;
    SphereCollider* stone = nullptr;
    const auto chime = test::ToneClip(0.5f, 0.5f, "Chime");
    game.LoadScene([&](Scene& scene) {
        sounds = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        GameObject* trigger = scene.CreateObject("Ring2");
        trigger->transform().SetPosition({0.0f, 0.1f, 1.4f});
        ring = trigger->AddComponent<PlaySoundOnEnteringNewCircle>();
        // With a single clip in the list, the ring's choice is certain and can be checked.
        ring->Sound = {chime};
        GameObject* ballObject = scene.CreateObject("Ball");
        ballObject->tag = "Ball";
        // Kept far from the ring, so the position check below can tell the two apart.
        ballObject->transform().SetPosition({5.0f, 5.0f, 5.0f});
        ball = ballObject->AddComponent<SphereCollider>();
        stone = scene.CreateObject("Stone")->AddComponent<SphereCollider>();
    });

    ring->OnTriggerEnter(*stone);
    EXPECT_EQ(sounds->pool.size(), 10u) << "only balls chime";

    ring->OnTriggerEnter(*ball);
    ASSERT_EQ(sounds->pool.size(), 9u);
    // The pooled sources are children of the manager's object, and the first child is the one
    // handed out first.
    const AudioSource* busy = sounds->gameObject().children().front()->GetComponent<AudioSource>();
    EXPECT_EQ(busy->clip, chime);
    EXPECT_EQ(busy->transform().position(), glm::vec3(0.0f, 0.1f, 1.4f));

    // A ring without clips must ignore even a ball and take no source.
    ring->Sound.clear();
    ring->OnTriggerEnter(*ball);
    EXPECT_EQ(sounds->pool.size(), 9u);
}

}  // namespace
}  // namespace luvora
