// The mechanisms of the shipped levels met in real play: each level's winning script is
// replayed and what the mechanisms did on the way is watched frame by frame.
#include "engine/input/InputScript.h"
#include "game/play/BreakingWall.h"
#include "game/play/ButtonGate.h"
#include "game/play/LevelCompleteManager.h"
#include "physics/Rigidbody.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::ScriptedInput;

class MechanismsInPlay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk()); }

    /// Replays the level's script plus the seconds the verdict needs, calling `watch` after
    /// every frame; true when the level was won.
    bool Replay(const std::string& level, const std::function<void(Scene&)>& watch) {
        InputScript script;
        const std::string path = "content/levels/" + level + ".win.jsonl";
        if (const Status read = InputScript::Load(path, script); !read) {
            ADD_FAILURE() << read.Reason();
            return false;
        }
        ScriptedInput input(game, script);
        const int index = game.engine().scenes().GetBuildIndexByName(level);
        if (!game.engine().scenes().LoadSceneNow(index).IsOk()) return false;
        const int frames = static_cast<int>((script.duration() + 4.0) / input.frameSeconds());
        for (int i = 0; i < frames; ++i) {
            input.Run(1);
            watch(game.activeScene());
            if (LevelCompleteManager::Instance && LevelCompleteManager::Instance->IsWon) return true;
        }
        return false;
    }

    HeadlessGame game;
};

TEST_F(MechanismsInPlay, ABallOnTheButtonLowersTheGateItPassesThrough) {
    bool lowered = false;
    EXPECT_TRUE(Replay("Level_31", [&](Scene& scene) {
        if (auto* button = scene.Find("Maze/Button1")->GetComponent<ButtonGate>(); button->IsDown)
            lowered = true;
    }));
    EXPECT_TRUE(lowered);
}

TEST_F(MechanismsInPlay, AZoneMakesTheBallsRollingOverItHeavy) {
    bool heavy = false;
    EXPECT_TRUE(Replay("Level_35", [&](Scene& scene) {
        for (int b = 1; b <= 3; ++b) {
            auto* body = scene.Find("BallParent/Ball" + std::to_string(b))->GetComponent<Rigidbody>();
            if (body->mass == 10.0f) heavy = true;
        }
    }));
    EXPECT_TRUE(heavy);
}

TEST_F(MechanismsInPlay, TheCrackedWallOnTheOnlyWayInBreaks) {
    float hits = 0.0f;
    bool broken = false;
    EXPECT_TRUE(Replay("Level_21", [&](Scene& scene) {
        GameObject* wall = scene.Find("Maze/BreakableWall1");
        if (!wall || !wall->activeInHierarchy()) {
            broken = true;
            return;
        }
        hits = std::max(hits, wall->GetComponent<BreakingWall>()->currentHit);
    }));
    EXPECT_TRUE(broken) << "hits taken: " << hits;
}

}  // namespace
}  // namespace luvora
