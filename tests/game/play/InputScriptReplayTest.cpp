// A recorded game replays identically: same script, same frames, same ball positions to the bit.
#include "engine/input/InputScriptRecorder.h"
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Live and replayed games must run equally long for their final poses to match. Each of the three
// drags takes 1 + 40 + 1 + 20 = 62 frames, 186 together; the other 64 let the balls roll on
// without a finger. Longer drags need a higher number here, or the live game would outlast the
// replay.
constexpr int kFrames = 250;

// Seven floats for each ball, position and then rotation, so a ball that ends in the right place
// but turned differently still counts as a difference.
std::vector<float> BallPoses(const testing::Maze& maze) {
    std::vector<float> poses;
    for (GameObject* ball : maze.balls) {
        const glm::vec3 p = ball->transform().position();
        const glm::quat q = ball->transform().rotation();
        poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return poses;
}

/// A person drags around the maze while the recorder watches; returns the final poses.
std::vector<float> PlayAndRecord(InputScriptRecorder& recorder) {
    HeadlessGame game;
    testing::MazeInput input(game.engine());
    testing::Maze maze;
    game.LoadScene([&](Scene& scene) { maze = testing::BuildMaze(scene); });
    const glm::vec2 start(400, 300);
    int frame = 0;
    auto step = [&] {
        game.RunFrames(1);
        // Observed after the frame, while the input still holds what that frame played with. The
        // 0.02 must match the frame time and the recorder's own step.
        recorder.Observe(input.state, 0.02);
        ++frame;
    };
    for (glm::vec2 drag : {glm::vec2(120, 0), glm::vec2(-80, 80), glm::vec2(0, -120)}) {
        input.state.fingers().Down(0, start);
        step();
        for (int i = 1; i <= 40; ++i) {
            // The finger travels in 40 equal parts, 3 units a frame for the first drag, so the
            // recording holds a moving finger and not one jump.
            input.state.fingers().Move(0, start + drag * (static_cast<float>(i) / 40.0f));
            step();
        }
        input.state.fingers().Up(0, start + drag);
        step();
        for (int i = 0; i < 20; ++i) step();
    }
    while (frame < kFrames) step();
    return BallPoses(maze);
}

std::vector<float> Replay(const InputScript& script) {
    HeadlessGame game;
    testing::ScriptedInput input(game, script);
    testing::Maze maze;
    game.LoadScene([&](Scene& scene) { maze = testing::BuildMaze(scene); });
    input.Run(kFrames);
    return BallPoses(maze);
}

TEST(InputScriptReplay, ALevelReplaysToTheSameBallPositions) {
    InputScriptRecorder recorder(0.02);
    const std::vector<float> live = PlayAndRecord(recorder);
    InputScript script;
    // The script goes through its text form, so the comparison below also fails if writing or
    // parsing loses any precision.
    ASSERT_EQ(InputScript::Parse(recorder.script().ToText(), "maze.jsonl", script).Reason(), "");
    const std::vector<float> first = Replay(script);
    const std::vector<float> second = Replay(script);
    // Stops here if the sizes differ, because memcmp below reads as many bytes from `first` as
    // `live` has.
    ASSERT_EQ(live.size(), first.size());
    // Bit for bit, not merely close.
    EXPECT_EQ(std::memcmp(live.data(), first.data(), live.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Two empty lists would compare as equal, so this makes sure that there were balls to compare.
    EXPECT_FALSE(live.empty());
    EXPECT_NE(Replay(InputScript{}), live);  // the drags are what moved the balls there
}

}  // namespace
}  // namespace luvora
