// The Sandbox with its sounds: balls pulled to the gravity changer roll, hum and knock; rings chime.
#include "game/core/SoundEffectsManager.h"
#include "game/play/Camerashake.h"
#include "game/play/SoundAndVibrations.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace luvora {
namespace {

TEST(SandboxSounds, BallsRollingToTheGravityChangerHumAndKnock) {
    testing::HeadlessGame game;
    ASSERT_EQ(game.LoadDocument("content/scenes/Sandbox.json"), std::nullopt);
    ASSERT_TRUE(SoundEffectsManager::instance);
    ASSERT_TRUE(Camerashake::Instance);
    const auto balls = FindObjectsOfType<SoundAndVibrations>();
    ASSERT_EQ(balls.size(), 3u);
    float loudestHum = 0.0f;
    std::size_t mostBusy = 0;
    for (int frame = 0; frame < 300; ++frame) {
        game.RunFrames(1);
        for (const SoundAndVibrations* ball : balls)
            loudestHum = std::max(loudestHum, ball->audioSource->volume);
        const std::size_t idle = SoundEffectsManager::instance->pool.size();
        mostBusy = std::max(mostBusy, SoundEffectsManager::instance->gameObject().children().size() - idle);
    }
    EXPECT_GT(loudestHum, 0.2f);
    EXPECT_GT(mostBusy, 0u) << "no knock in 6 s";

    // Through the outer ring's gap into the next corridor: the ring chimes.
    GameObject& ball = balls.front()->gameObject();
    ball.transform().SetPosition({0.0f, 0.12f, 1.14f});
    game.RunFrames(2);
    bool chimed = false;
    for (const auto& source : SoundEffectsManager::instance->gameObject().children()) {
        const auto* player = source->GetComponent<AudioSource>();
        chimed |= source->activeSelf() && player->clip && player->clip->name() == "RingChime";
    }
    EXPECT_TRUE(chimed);
}

}  // namespace
}  // namespace luvora
