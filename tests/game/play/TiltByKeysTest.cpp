// A level in tilt mode won from the keyboard alone: held arrow keys tilt the virtual device
// through the desktop's key handling, with the tilt set-up's ramp, well within the time limit.
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/TiltSetup.h"
#include "game/core/GameManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveManager.h"
#include "platform/SdlInput.h"
#include "support/CaseNames.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;

constexpr float kFrame = 0.02f;

/// Key events into the platform's SdlInput, whose virtual tilt the game reads each frame.
class HeldKeys final : public EngineSystem {
public:
    explicit HeldKeys(Engine& engine) : engine_(engine) {
        previous_ = Input::SetState(&state);
        engine_.AddSystem(*this);
    }
    ~HeldKeys() override {
        engine_.RemoveSystem(*this);
        Input::SetState(previous_);
    }
    void PollInput() override { sdl.BeginFrame(kFrame); }
    /// Holds exactly the keys given, releasing the others.
    void Hold(bool left, bool right, bool up, bool down) {
        Set(SDL_SCANCODE_LEFT, left, left_);
        Set(SDL_SCANCODE_RIGHT, right, right_);
        Set(SDL_SCANCODE_UP, up, up_);
        Set(SDL_SCANCODE_DOWN, down, down_);
    }

    InputState state;
    platform::SdlInput sdl{state};

private:
    void Set(SDL_Scancode code, bool down, bool& held) {
        if (down == held) return;
        held = down;
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        sdl.Handle(event);
    }
    Engine& engine_;
    InputState* previous_ = nullptr;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

struct RampCase {
    float rampSeconds;
};

class TiltByKeys : public ::testing::TestWithParam<RampCase> {};

/// Level 1 (a ball outside a ring whose gap faces -z, the goal in the middle) played as a player
/// holding arrows does: toward the side of the ring, round to the gap, then in. Screen right
/// is +x and screen up is +z on the level's camera.
TEST_P(TiltByKeys, LevelOneIsWonByHeldArrowsWithinItsTime) {
    HeadlessGame game;
    HeldKeys keys(game.engine());
    keys.state.tiltRampSeconds = GetParam().rampSeconds;
    ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(0).Problem(), std::nullopt);  // the profile, in tilt mode
    game.RunFrames(2);
    SaveManager::instance->IsGyro = true;
    SaveManager::instance->Save();
    ASSERT_EQ(game.engine().scenes().LoadSceneNow(2).Problem(), std::nullopt);
    game.RunFrames(1);
    GameObject* ballParent = game.activeScene().Find("BallParent");
    ASSERT_NE(ballParent, nullptr);
    ASSERT_EQ(ballParent->children().size(), 1u);
    GameObject* ball = ballParent->children().front().get();
    const glm::vec3 goal = game.activeScene().Find("Goal")->transform().position();
    const float limit = TImeManager::instance->LevelTime;

    // Round the ring's outside to its gap at -z, then into the middle.
    const std::vector<glm::vec2> waypoints = {{0.75f, 0.35f}, {0.65f, -0.55f}, {0.0f, -0.75f}, {0.0f, 0.0f}};
    std::size_t next = 0;
    float seconds = 0.0f;
    while (seconds < limit && !GameManager::instance->LevelCompleted) {
        const glm::vec3 p = ball->transform().position() - goal;
        const glm::vec2 at(p.x, p.z);
        if (next + 1 < waypoints.size() && glm::length(waypoints[next] - at) < 0.2f) ++next;
        const glm::vec2 to = waypoints[next] - at;
        constexpr float kSlack = 0.06f;  // close enough on that axis: let go
        keys.Hold(to.x<-kSlack, to.x> kSlack, to.y > kSlack, to.y < -kSlack);
        game.RunFrames(1, kFrame);
        seconds += kFrame;
    }
    EXPECT_TRUE(GameManager::instance->LevelCompleted)
        << "not won in " << limit << " s; ball at " << ball->transform().position().x << ", "
        << ball->transform().position().z << " heading for waypoint " << next;
}

INSTANTIATE_TEST_SUITE_P(Ramps, TiltByKeys,
                         ::testing::Values(RampCase{0.0f}, RampCase{0.1f}, RampCase{0.25f}, RampCase{0.5f}),
                         [](const auto& p) { return "Ramp" + cases::NumberName(p.param.rampSeconds); });

}  // namespace
}  // namespace luvora
