// Test and benchmark scenes: a ring maze with balls and a gravity changer, and scripted input.
#pragma once

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "game/play/GravityChangerObjectMovement.h"
#include "physics/Attraction.h"
#include "physics/BoxCollider.h"
#include "physics/RingArcCollider.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"

#include <cmath>
#include <string>
#include <vector>

namespace luvora::testing {

/// Installs its own input state for the life of the object and starts its frame each frame.
class MazeInput final : public EngineSystem {
public:
    explicit MazeInput(Engine& engine) : engine_(engine) {
        previous_ = Input::SetState(&state);
        engine_.AddSystem(*this);
    }
    ~MazeInput() override {
        engine_.RemoveSystem(*this);
        Input::SetState(previous_);
    }
    void PollInput() override { state.BeginFrame(0.02f); }

    InputState state;

private:
    Engine& engine_;
    InputState* previous_ = nullptr;
};

/// What BuildMaze made.
struct Maze {
    GameObject* centre = nullptr;
    GameObject* gravityChanger = nullptr;
    GameObject* ballParent = nullptr;
    std::vector<GameObject*> balls;
};

inline constexpr int kBallLayer = 6;
inline constexpr int kMazeLayer = 7;

/// Adds a ring wall with one gap (or none) centred on `gapAngle`, degrees from +z toward +x.
inline void AddRing(Scene& scene, GameObject* parent, const char* name, float radius, float gapAngle,
                    bool hasGap) {
    constexpr float kThickness = 0.08f, kGapWidth = 0.36f;
    auto* ring = scene.CreateObject(name, parent)->AddComponent<RingArcCollider>();
    ring->gameObject().layer = kMazeLayer;
    ring->innerRadius = radius - kThickness / 2;
    ring->outerRadius = radius + kThickness / 2;
    ring->friction = 0.3f;
    ring->restitution = 0.3f;
    if (hasGap) {
        const float gapDegrees = kGapWidth / radius * 57.29578f;
        ring->startAngle = gapAngle + gapDegrees / 2;
        ring->sweepAngle = 360.0f - gapDegrees;
    }
}

/// The three-ring maze of the level description that plays well, `ballCount` balls spread
/// over the outer corridor (three at 0, 120 and 240 degrees by default), each pulled toward a
/// kinematic gravity changer at 180 degrees with touch control on it.
inline Maze BuildMaze(Scene& scene, int ballCount = 3, float strength = 30.0f) {
    Maze maze;
    maze.centre = scene.CreateObject("Maze");
    auto* floor = scene.CreateObject("Floor", maze.centre)->AddComponent<BoxCollider>();
    floor->gameObject().layer = kMazeLayer;
    floor->gameObject().transform().SetLocalPosition({0, -0.15f, 0});
    floor->size = {4.6f, 0.3f, 4.6f};
    floor->friction = 0.8f;
    AddRing(scene, maze.centre, "Rim", 1.89f, 0, false);
    AddRing(scene, maze.centre, "Ring1", 1.39f, 90, true);
    AddRing(scene, maze.centre, "Ring2", 0.89f, 270, true);
    AddRing(scene, maze.centre, "Ring3", 0.39f, 0, true);

    maze.gravityChanger = scene.CreateObject("GravityChanger");
    maze.gravityChanger->transform().SetPosition({0, 0.12f, -2.28f});
    maze.gravityChanger->AddComponent<Rigidbody>()->isKinematic = true;
    auto* steer = maze.gravityChanger->AddComponent<GravityChangerObjectMovement>();
    steer->targetObject = maze.centre;
    steer->distance = 2.28f;

    maze.ballParent = scene.CreateObject("BallParent");
    for (int i = 0; i < ballCount; ++i) {
        GameObject* ball = scene.CreateObject("Ball" + std::to_string(i + 1), maze.ballParent);
        ball->tag = "Ball";
        ball->layer = kBallLayer;
        // Three balls sit 120 degrees apart; more fill rings of the outer corridors.
        const float angle = ballCount <= 3 ? 120.0f * static_cast<float>(i) * 0.017453292f
                                           : static_cast<float>(i) * 2.39996f;  // golden angle
        const float radius = ballCount <= 3 ? 1.64f : 0.6f + 1.1f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(ballCount));
        const float height = ballCount <= 3 ? 0.12f : 0.12f + 0.25f * static_cast<float>(i % 4);
        ball->transform().SetPosition({radius * std::sin(angle), height, radius * std::cos(angle)});
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->radius = 0.12f;
        sphere->friction = 0.5f;
        sphere->restitution = 0.3f;
        sphere->rollingFriction = 0.005f;
        sphere->spinningFriction = 0.1f;
        ball->AddComponent<Rigidbody>();
        auto* pull = ball->AddComponent<Attraction>();
        pull->attractorBody = maze.gravityChanger->GetComponent<Rigidbody>();
        pull->strength = strength;
        maze.balls.push_back(ball);
    }
    return maze;
}

}  // namespace luvora::testing
