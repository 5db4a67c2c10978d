// Framing: at the start of every shipped level and endless shape, each ball shows on a 1280x720
// screen, clear of the top labels, and no wall stands between the camera and its centre.
#include "engine/render/Camera.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/SphereCollider.h"
#include "support/HeadlessGame.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace luvora {
namespace {

using testing::HeadlessGame;

constexpr glm::vec2 kScreen{1280.0f, 720.0f};
constexpr float kBelowTheHint = 115.0f;  // px from the top: title, countdown bar and hint above

/// The closest solid object on a ray; triggers (goal, zones) are see-through.
struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

/// What is wrong with how each active ball of the scene shows; empty when all show.
std::vector<std::string> HiddenBalls(HeadlessGame& game) {
    std::vector<std::string> problems;
    const Camera* camera = Camera::main();
    if (!camera) return {"no camera"};
    const glm::vec3 eye = camera->transform().position();
    btCollisionWorld& world = PhysicsWorld::Of(game.engine()).bullet();
    for (SphereCollider* ball : FindObjectsOfType<SphereCollider>()) {
        if (!ball->gameObject().CompareTag("Ball")) continue;
        const std::string name =
            ball->gameObject().transform().parent()
                ? ball->gameObject().transform().parent()->gameObject().name + "/" + ball->gameObject().name
                : ball->gameObject().name;
        const glm::vec3 centre = ball->transform().position();
        const glm::vec3 screen = camera->WorldToScreenPoint(centre, kScreen);
        if (screen.z <= 0 || screen.x < 0 || screen.x > kScreen.x || screen.y < 0 ||
            screen.y > kScreen.y - kBelowTheHint)
            problems.push_back(name + " is off the free screen at " + std::to_string(screen.x) + "," +
                               std::to_string(screen.y));
        SolidRay ray(btVector3(eye.x, eye.y, eye.z), btVector3(centre.x, centre.y, centre.z));
        world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
        const Collider* first = Collider::FromBullet(ray.m_collisionObject);
        if (ray.hasHit() && first != ball)
            problems.push_back(name + " is hidden behind " +
                               (first ? first->gameObject().name : std::string("?")));
    }
    return problems;
}

TEST(LevelCamera, EveryBallOfEveryShippedLevelShowsAtTheStart) {
    HeadlessGame game;
    SceneManager& scenes = game.engine().scenes();
    ASSERT_TRUE(scenes.LoadBuildList("content/build.json").IsOk());
    int levels = 0;
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        const std::string path = scenes.GetScenePathByBuildIndex(i);
        if (path.rfind("content/levels/", 0) != 0) continue;
        ++levels;
        ASSERT_EQ(scenes.LoadSceneNow(i).Problem(), std::nullopt) << path;
        game.RunFrames(1);
        const std::vector<std::string> hidden = HiddenBalls(game);
        EXPECT_TRUE(hidden.empty()) << path << ": " << ::testing::PrintToString(hidden);
    }
    EXPECT_GE(levels, 12);
}

TEST(LevelCamera, EveryBallOfEveryEndlessShapeShows) {
    HeadlessGame game;
    for (const char* shape : {"Rings", "Spokes", "Spinner"}) {
        ASSERT_EQ(game.LoadDocument("content/scenes/Endless.json"), std::nullopt);
        game.RunFrames(1);
        // Every ball the player may choose, on the shape alone.
        for (const char* other : {"Rings", "Spokes", "Spinner"}) {
            const bool chosen = std::string(other) == shape;
            game.activeScene().Find(std::string("Maze") + other)->SetActive(chosen);
            GameObject* balls = game.activeScene().Find(std::string("Balls") + other);
            for (int b = 0; b < balls->transform().childCount(); ++b)
                balls->transform().GetChild(b)->gameObject().SetActive(chosen);
        }
        game.RunFrames(1);
        const std::vector<std::string> hidden = HiddenBalls(game);
        EXPECT_TRUE(hidden.empty()) << shape << ": " << ::testing::PrintToString(hidden);
    }
}

}  // namespace
}  // namespace luvora
