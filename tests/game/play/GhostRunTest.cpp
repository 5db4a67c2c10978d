// Ghost runs in a level: a new best's run kept, shown on the next play as ghost balls when the
// switch is on, and nothing shown when it is off or the trace is damaged.
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"
#include "game/core/PlayOptions.h"
#include "game/play/GhostRun.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "physics/Collider.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

class Ghosts : public ::testing::Test {
protected:
    /// Level_05 with two balls (no physics: the test moves them), its timer and outcome.
    void Play() {
        game.LoadScene(
            [&](Scene& scene) {
                scene.CreateObject("GameManager")->AddComponent<GameManager>();
                timer = scene.CreateObject("Timer")->AddComponent<TImeManager>();
                outcome = scene.CreateObject("Goal")->AddComponent<LevelCompleteManager>();
                outcome->TotalBall = 2;
                GameObject* parent = scene.CreateObject("BallParent");
                balls.clear();
                for (int i = 0; i < 2; ++i) {
                    GameObject* ball = scene.CreateObject("Ball", parent);
                    ball->tag = "Ball";
                    balls.push_back(ball);
                }
                scene.CreateObject("NotABall", parent);
                ghost = scene.CreateObject("GhostRun")->AddComponent<GhostRun>();
                ghost->BallParent = parent;
            },
            "Level_05");
        game.RunFrames(1, 1.0 / 60.0);  // the first frame: the ghost run starts
    }
    /// Runs `frames` frames of 1/60 s, the first ball rolling along x at 1 m/s.
    void Roll(int frames) {
        for (int i = 0; i < frames; ++i) {
            game.RunFrames(1, 1.0 / 60.0);
            balls[0]->transform().SetPosition({timer->UserPlayingFromTImer, 0.12f, 0.0f});
        }
    }
    /// Pays a win as the outcome does, then lets a frame pass.
    void Win(bool newBest) {
        outcome->IsWon = true;
        outcome->WonNewBest = newBest;
        outcome->WonPlayingTime = timer->UserPlayingFromTImer;
        GameManager::instance->LevelCompleted = true;
        game.RunFrames(1);
        GhostTraces::Current().Flush();
    }
    std::string TracePath() const { return game.dataPath() + "/ghosts/Level_05.trace"; }

    HeadlessGame game;
    TImeManager* timer = nullptr;
    LevelCompleteManager* outcome = nullptr;
    GhostRun* ghost = nullptr;
    std::vector<GameObject*> balls;
};

TEST_F(Ghosts, ANewBestIsKeptAndTheNextPlayShowsItAsGhostBalls) {
    Play();
    EXPECT_TRUE(ghost->ghosts().empty());             // no best run yet
    Roll(120);                                        // 2 s
    EXPECT_NEAR(ghost->recorded().samples(), 61, 1);  // 30 a second, from 0 s
    Win(true);
    ASSERT_TRUE(std::filesystem::exists(TracePath()));

    Play();
    ASSERT_EQ(ghost->ghosts().size(), 2u);
    GameObject* first = ghost->ghosts()[0].Get();
    const MeshRenderer* look = first->GetComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_LT(look->material->color.a, 1.0f);  // translucent
    EXPECT_FALSE(look->castShadows);
    EXPECT_EQ(first->GetComponent<Collider>(), nullptr);  // nothing to touch
    Roll(60);  // 1 s in: the ghost is where the first ball was at 1 s
    EXPECT_NEAR(first->transform().position().x, timer->UserPlayingFromTImer - 1.0f / 60.0f, 0.04f);
    EXPECT_NEAR(first->transform().position().y, 0.12f, 0.001f);
}

TEST_F(Ghosts, OnlyANewBestReplacesTheKeptRun) {
    Play();
    Roll(60);
    Win(true);
    const auto kept = std::filesystem::last_write_time(TracePath());
    const auto size = std::filesystem::file_size(TracePath());
    Play();
    Roll(120);
    Win(false);  // slower: the faster run stays
    EXPECT_EQ(std::filesystem::file_size(TracePath()), size);
    EXPECT_EQ(std::filesystem::last_write_time(TracePath()), kept);
}

TEST_F(Ghosts, TheSettingsSwitchHidesThem) {
    Play();
    Roll(30);
    Win(true);
    PlayOptions::SetGhostRuns(false);
    Play();
    EXPECT_TRUE(ghost->ghosts().empty());
    Roll(30);
    Win(true);  // still recorded and kept: switching back on shows the newest best
    PlayOptions::SetGhostRuns(true);
    Play();
    EXPECT_EQ(ghost->ghosts().size(), 2u);
}

TEST_F(Ghosts, ADamagedTraceIsLoggedAndIgnored) {
    std::filesystem::create_directories(game.dataPath() + "/ghosts");
    std::ofstream(TracePath(), std::ios::binary) << "LVGT but nothing after it";
    Play();
    EXPECT_TRUE(ghost->ghosts().empty());
    EXPECT_TRUE(game.log().Contains("Ghost run"));
    EXPECT_TRUE(game.log().Contains("is damaged"));
    Roll(30);
    Win(true);  // the next best replaces it
    Play();
    EXPECT_EQ(ghost->ghosts().size(), 2u);
}

TEST_F(Ghosts, AssistedRunsKeepAGhostOfTheirOwn) {
    PlayOptions::SetAssistMode(true);
    Play();
    Roll(30);
    Win(true);
    EXPECT_TRUE(std::filesystem::exists(game.dataPath() + "/ghosts/Level_05.assist.trace"));
    EXPECT_FALSE(std::filesystem::exists(TracePath()));
    PlayOptions::SetAssistMode(false);
    Play();
    EXPECT_TRUE(ghost->ghosts().empty());
}

}  // namespace
}  // namespace luvora
