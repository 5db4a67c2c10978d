// A scripted run of the maze whose final ball positions must hash to the recorded value.
#include "physics/PhysicsTestScene.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::MazeInput;

/// FNV-1a over the bytes of every ball's position and rotation after a scripted game.
std::uint64_t PlayScript() {
    HeadlessGame game;
    MazeInput input(game.engine());
    testing::Maze maze;
    game.LoadScene([&](Scene& scene) { maze = testing::BuildMaze(scene); });
    // Drags: right, then up-left, then down; each held for a while, lifted in between.
    const glm::vec2 start(400, 300);
    for (glm::vec2 drag : {glm::vec2(120, 0), glm::vec2(-80, 80), glm::vec2(0, -120)}) {
        input.state.fingers().Down(0, start);
        game.RunFrames(1);
        input.state.fingers().Move(0, start + drag);
        game.RunFrames(60);
        input.state.fingers().Up(0, start + drag);
        game.RunFrames(20);
    }
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (GameObject* ball : maze.balls) {
        const glm::vec3 p = ball->transform().position();
        const glm::quat q = ball->transform().rotation();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
    }
    return hash;
}

// Recorded on this build (g++ 12, -ffp-contract=off); a change to physics, steering or the
// maze moves it, and the new value must then be recorded on purpose.
constexpr std::uint64_t kRecorded = 13072455980053674303ull;

TEST(Replay, ScriptedRunHashesToTheRecordedValue) {
    const std::uint64_t first = PlayScript();
    EXPECT_EQ(first, PlayScript()) << "two runs of one build must agree bit for bit";
    EXPECT_EQ(first, kRecorded) << std::hex << "0x" << first;
}

// Engines on two threads at once, each with its own scene, input and physics world.
TEST(Replay, TwoEnginesOnTwoThreadsAgreeWithOneAfterTheOther) {
    std::uint64_t hashes[2] = {};
    std::thread other([&] { hashes[1] = PlayScript(); });
    hashes[0] = PlayScript();
    other.join();
    EXPECT_EQ(hashes[0], kRecorded) << std::hex << "0x" << hashes[0];
    EXPECT_EQ(hashes[1], kRecorded) << std::hex << "0x" << hashes[1];
}

}  // namespace
}  // namespace luvora
