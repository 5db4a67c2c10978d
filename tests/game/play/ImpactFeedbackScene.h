// A scene for the impact feedback tests: a ball with its feedback, another ball, the maze, the
// camera shake, the sound pool, the wallet and the profile.
#pragma once

#include "audio/AudioTestClips.h"
#include "game/core/SoundEffectsManager.h"
#include "game/play/Camerashake.h"
#include "game/play/SoundAndVibrations.h"
#include "game/profile/CoinManager.h"
#include "game/profile/SaveManager.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <memory>
#include <vector>

namespace luvora::test {

/// A popup label template: a scaled-down canvas with a text label one level down.
inline std::shared_ptr<Prefab> PopupTemplate() {
    auto prefab = std::make_shared<Prefab>();
    prefab->path = "test/CoinPopup.prefab.json";
    prefab->object = nlohmann::json::parse(R"({"name": "CoinPopup", "transform": {"scale": [0.2, 0.2, 0.2]},
        "children": [{"name": "Label", "components": [{"type": "Text", "text": "?"}]}]})");
    return prefab;
}

struct ImpactScene {
    SaveManager* profile = nullptr;
    SoundEffectsManager* sounds = nullptr;
    Camerashake* shake = nullptr;
    GameObject* ball = nullptr;
    SoundAndVibrations* feedback = nullptr;
    GameObject* other = nullptr;
    GameObject* maze = nullptr;
    std::vector<std::shared_ptr<AudioClip>> ballClips{ToneClip(0.2f, 0.5f, "Click1"),
                                                      ToneClip(0.2f, 0.5f, "Click2")};
    std::vector<std::shared_ptr<AudioClip>> mazeClips{ToneClip(0.2f, 0.5f, "Knock")};

    /// Sounds playing now (sources taken from the pool).
    int Playing() const { return 10 - static_cast<int>(sounds->pool.size()); }
    /// The clip of the latest busy source.
    std::shared_ptr<AudioClip> LatestClip() const {
        std::shared_ptr<AudioClip> latest;
        for (const auto& child : sounds->gameObject().children()) {
            if (child->activeSelf()) latest = child->GetComponent<AudioSource>()->clip;
        }
        return latest;
    }
    /// Reports a hit on `with` to the ball, as the physics world does after a step.
    void Hit(GameObject& with) const {
        Collision collision;
        collision.gameObject = &with;
        collision.rigidbody = with.GetComponent<Rigidbody>();
        feedback->OnCollisionEnter(collision);
    }
};

/// Balls without gravity and far apart, so only the hits a test reports happen.
inline GameObject* AddBall(Scene& scene, const char* name, glm::vec3 at, float restitution) {
    GameObject* ball = scene.CreateObject(name);
    ball->layer = SoundAndVibrations::kBallLayer;
    ball->tag = "Ball";
    ball->transform().SetPosition(at);
    auto* shape = ball->AddComponent<SphereCollider>();
    shape->radius = 0.12f;
    shape->restitution = restitution;
    ball->AddComponent<Rigidbody>()->useGravity = false;
    return ball;
}

/// `restitution` of both balls: 1 makes them bounce back elastically.
inline ImpactScene LoadImpactScene(testing::HeadlessGame& game, bool mainMenu = false,
                                   float restitution = 0.0f) {
    ImpactScene s;
    game.LoadScene([&](Scene& scene) {
        s.profile = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
        scene.CreateObject("Wallet")->AddComponent<CoinManager>();
        s.sounds = scene.CreateObject("Sounds")->AddComponent<SoundEffectsManager>();
        GameObject* rig = scene.CreateObject("CameraRig");
        GameObject* camera = scene.CreateObject("Camera", rig);
        camera->transform().SetLocalPosition({0.0f, 3.0f, -5.0f});
        s.shake = camera->AddComponent<Camerashake>();
        s.ball = AddBall(scene, "Ball", {0.0f, 1.0f, 0.0f}, restitution);
        auto* rolling = s.ball->AddComponent<AudioSource>();
        rolling->loop = true;
        rolling->clip = ToneClip(1.0f);
        s.feedback = s.ball->AddComponent<SoundAndVibrations>();
        s.feedback->IsMainMenu = mainMenu;
        s.feedback->BallCollisonSound = s.ballClips;
        s.feedback->MazeCollisonSound = s.mazeClips;
        s.feedback->PopUpTextCanvas = PopupTemplate();
        s.other = AddBall(scene, "OtherBall", {10.0f, 1.0f, 0.0f}, restitution);
        s.maze = scene.CreateObject("Maze");
        s.maze->layer = SoundAndVibrations::kMazeLayer;
    });
    return s;
}

}  // namespace luvora::test
