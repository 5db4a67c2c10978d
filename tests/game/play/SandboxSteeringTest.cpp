// The Sandbox scene as a player steers it: walls where they are drawn, a drag, the switch, the
// desktop's virtual tilt through the platform's key handling.
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Toggle.h"
#include "game/play/ControlChangerManager.h"
#include "game/play/GyroTest.h"
#include "game/profile/SaveManager.h"
#include "physics/PhysicsTestScene.h"
#include "platform/SdlInput.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::MazeInput;

constexpr const char* kSandbox = "content/scenes/Sandbox.json";

std::vector<GameObject*> Balls(HeadlessGame& game) {
    std::vector<GameObject*> balls;
    for (const auto& child : game.activeScene().Find("BallParent")->children()) balls.push_back(child.get());
    return balls;
}

glm::vec3 MeanPosition(const std::vector<GameObject*>& balls) {
    glm::vec3 sum(0.0f);
    for (GameObject* ball : balls) sum += ball->transform().position();
    return sum / static_cast<float>(balls.size());
}

/// Every ball inside the rim (against it at most: its inner face is at 1.85 m) and on the floor.
void ExpectOnTheBoard(const std::vector<GameObject*>& balls) {
    for (GameObject* ball : balls) {
        const glm::vec3 p = ball->transform().position();
        EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), 1.85f - 0.06f) << ball->name;
        EXPECT_NEAR(p.y, 0.12f, 0.03f) << ball->name;
    }
}

TEST(SandboxScene, EveryDrawnWallCollidesWhereItIsDrawn) {
    HeadlessGame game;
    ASSERT_FALSE(game.LoadDocument(kSandbox));
    int walls = 0;
    std::function<void(GameObject&)> visit = [&](GameObject& object) {
        auto* renderer = object.GetComponent<MeshRenderer>();
        if (renderer && renderer->mesh && renderer->mesh->description.shape == MeshShape::RingArc) {
            ++walls;
            const MeshDescription& mesh = renderer->mesh->description;
            auto* wall = object.GetComponent<RingArcCollider>();
            ASSERT_NE(wall, nullptr) << object.name;
            EXPECT_EQ(wall->innerRadius, mesh.innerRadius) << object.name;
            EXPECT_EQ(wall->outerRadius, mesh.outerRadius) << object.name;
            EXPECT_EQ(wall->height, mesh.height) << object.name;
            EXPECT_EQ(wall->startAngle, mesh.startAngle) << object.name;
            EXPECT_EQ(wall->sweepAngle, mesh.sweepAngle) << object.name;
        }
        for (const auto& child : object.children()) visit(*child);
    };
    visit(*game.activeScene().Find("Maze"));
    EXPECT_EQ(walls, 4);
}

TEST(SandboxScene, DragRightBringsTheBallsToThePlusXSideWithinTwoSeconds) {
    HeadlessGame game;
    MazeInput input(game.engine());
    ASSERT_FALSE(game.LoadDocument(kSandbox));
    const std::vector<GameObject*> balls = Balls(game);
    ASSERT_EQ(balls.size(), 3u);
    game.RunFrames(25);  // half a second in touch mode: they settle toward the changer at -z
    ExpectOnTheBoard(balls);

    const glm::vec2 start(640, 360);
    input.state.fingers().Down(0, start);
    game.RunFrames(1);
    input.state.fingers().Move(0, start + glm::vec2(150, 0));
    auto allOnPlusX = [&] {
        for (GameObject* ball : balls) {
            if (ball->transform().position().x < 0.5f) return false;
        }
        return true;
    };
    EXPECT_TRUE(game.RunUntil(allOnPlusX, 100));  // 2 s of 0.02 s frames
    input.state.fingers().Up(0, start + glm::vec2(150, 0));
    game.RunFrames(50);  // resting there, not thrown over the rim
    ExpectOnTheBoard(balls);
    EXPECT_TRUE(allOnPlusX());
}

TEST(SandboxScene, TheSwitchTurnsTiltControlOnAndSavesIt) {
    HeadlessGame game;
    ASSERT_FALSE(game.LoadDocument(kSandbox));
    game.RunFrames(1);
    auto* changer = game.activeScene().Find("GravityChanger")->GetComponent<GravityChangerObjectMovement>();
    auto* toggle = game.activeScene().Find("UI/Sound")->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());  // a new profile plays by touch
    EXPECT_TRUE(changer->enabled());

    toggle->SetIsOn(true);
    EXPECT_TRUE(SaveManager::instance->IsGyro);
    EXPECT_TRUE(std::filesystem::exists(SaveManager::instance->SavePath()));
    EXPECT_FALSE(changer->enabled());
    for (GameObject* ball : Balls(game)) {
        EXPECT_TRUE(ball->GetComponent<GyroTest>()->enabled()) << ball->name;
        EXPECT_EQ(ball->GetComponent<Attraction>()->strength, ControlChangerManager::kTiltAttraction);
    }
    toggle->SetIsOn(false);
    EXPECT_FALSE(SaveManager::instance->IsGyro);
    EXPECT_TRUE(changer->enabled());
}

/// The desktop's input path for the engine: SDL key events tilt the virtual device, whose
/// gravity game code reads through Input, as the desktop platform does each frame.
class DesktopKeys final : public EngineSystem {
public:
    explicit DesktopKeys(Engine& engine) : engine_(engine) {
        previous_ = Input::SetState(&state);
        engine_.AddSystem(*this);
    }
    ~DesktopKeys() override {
        engine_.RemoveSystem(*this);
        Input::SetState(previous_);
    }
    void PollInput() override { sdl.BeginFrame(0.02f); }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = code;
        sdl.Handle(event);
    }

    InputState state;
    platform::SdlInput sdl{state};

private:
    Engine& engine_;
    InputState* previous_ = nullptr;
};

/// Where the balls' mean position goes in tilt mode over 1.5 s, holding `key` from after the
/// tilt controls calibrated flat. Their pull toward the changer is switched off: resting
/// against the -z side it would hide a tilt toward it.
glm::vec3 TiltDrift(SDL_Scancode key) {
    HeadlessGame game;
    DesktopKeys keys(game.engine());
    if (auto error = game.LoadDocument(kSandbox)) {
        ADD_FAILURE() << *error;
        return glm::vec3(0.0f);
    }
    SaveManager::instance->IsGyro = true;
    const std::vector<GameObject*> balls = Balls(game);
    game.RunFrames(1);
    for (GameObject* ball : balls) ball->GetComponent<Attraction>()->strength = 0;
    game.RunFrames(39);  // calibration 0.5 s after the tilt controls start
    for (GameObject* ball : balls) {
        EXPECT_TRUE(ball->GetComponent<GyroTest>()->hasCalibrated) << ball->name;
    }
    const glm::vec3 before = MeanPosition(balls);
    keys.Key(key, true);
    game.RunFrames(75);
    ExpectOnTheBoard(balls);
    return MeanPosition(balls) - before;
}

struct TiltCase {
    const char* name;
    SDL_Scancode key;
    glm::vec3 towards;  // world direction on the Sandbox's screen
};

class SandboxTilt : public ::testing::TestWithParam<TiltCase> {};

TEST_P(SandboxTilt, AKeyRollsTheBallsTheWayTheBoardTilts) {
    const TiltCase c = GetParam();
    const glm::vec3 drift = TiltDrift(c.key);
    EXPECT_GT(glm::dot(drift, c.towards), 0.25f) << drift.x << ", " << drift.z;
}

// The Sandbox's camera looks from -z toward +z: screen right is +x, screen up is +z.
INSTANTIATE_TEST_SUITE_P(Keys, SandboxTilt,
                         ::testing::Values(TiltCase{"rightArrowToPlusX", SDL_SCANCODE_RIGHT, {1, 0, 0}},
                                           TiltCase{"aToMinusX", SDL_SCANCODE_A, {-1, 0, 0}},
                                           TiltCase{"upArrowToPlusZ", SDL_SCANCODE_UP, {0, 0, 1}},
                                           TiltCase{"sToMinusZ", SDL_SCANCODE_S, {0, 0, -1}}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace luvora
