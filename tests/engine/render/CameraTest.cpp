// Camera projection in the engine's left-handed view: what is left, right, up on screen.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks projection to the screen and back, and what a RenderFrame gathers from a scene. Both
// tests build their objects in the LoadScene callback, which has run by the time LoadScene
// returns, so a pointer captured by reference is then filled in. The first projects known points
// and casts a ray back through one of them; the second lets Collect sort renderers into lists and
// fit the light's matrix.
TEST(Camera, LookingDownAtTheMazePutsPlusZUpAndPlusXRight) {
    HeadlessGame game;
    Camera* camera = nullptr;
    game.LoadScene([&](Scene& scene) {
        GameObject* object = scene.CreateObject("Camera");
        object->transform().SetLocalPosition({0, 6, 0});
        // An unrotated camera looks along +z; 90 degrees about x turns it straight down.
        object->transform().SetLocalEulerAngles({90, 0, 0});
        camera = object->AddComponent<Camera>();
    });
    const glm::vec2 screen(1280, 720);
    const glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, 640, 0.5f);
    EXPECT_NEAR(centre.y, 360, 0.5f);
    // z is the distance from the camera in world units, here its height, not a depth from 0 to 1.
    EXPECT_NEAR(centre.z, 6, 1e-4f);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}, screen).x, 700);  // +x to the right
    EXPECT_GT(camera->WorldToScreenPoint({0, 0, 1}, screen).y, 400);  // +z up (y is up on screen)

    const Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint({1, 0, 1}, screen), screen);
    // Solves origin.y + t * direction.y = 0 for the point where the ray meets the floor, which
    // must be the (1, 0, 1) that was projected.
    const float t = -ray.origin.y / ray.direction.y;
    const glm::vec3 hit = ray.origin + ray.direction * t;
    EXPECT_NEAR(hit.x, 1, 1e-3f);
    EXPECT_NEAR(hit.z, 1, 1e-3f);
}

TEST(RenderFrame, CollectsVisibleRenderersSplitsTransparentOnesAndFitsTheShadow) {
    HeadlessGame game;
    game.LoadScene([&](Scene& scene) {
        scene.CreateObject("Camera")->AddComponent<Camera>();
        GameObject* sun = scene.CreateObject("Sun");
        sun->transform().SetLocalEulerAngles({50, 0, 0});
        sun->AddComponent<Light>();
        MeshDescription box;
        // Box 0 is opaque, box 1 is half transparent and box 2 is inactive, so each list must end
        // up with one entry.
        for (int i = 0; i < 3; ++i) {
            GameObject* object = scene.CreateObject("Box" + std::to_string(i));
            object->transform().SetLocalPosition({static_cast<float>(i) * 2.0f, 0, 5});
            auto* renderer = object->AddComponent<MeshRenderer>();
            renderer->mesh = Mesh::Get(box);
            // A material for each box, since a shared one would pass box 1's alpha on to the
            // others.
            renderer->material = std::make_shared<Material>();
            if (i == 1) renderer->material->color.a = 0.5f;
            if (i == 2) object->SetActive(false);
        }
    });
    RenderFrame frame;
    frame.Collect(1280, 720);
    ASSERT_TRUE(frame.hasCamera);
    EXPECT_EQ(frame.opaque.size(), 1u);
    EXPECT_EQ(frame.transparent.size(), 1u);
    EXPECT_TRUE(frame.shadows);
    // The opaque caster's corners land inside the shadow map.
    for (const glm::vec3 corner : {glm::vec3(-0.5f, -0.5f, 4.5f), glm::vec3(0.5f, 0.5f, 5.5f)}) {
        const glm::vec4 clip = frame.lightViewProjection * glm::vec4(corner, 1.0f);
        EXPECT_LE(std::abs(clip.x / clip.w), 1.0f);
        EXPECT_LE(std::abs(clip.y / clip.w), 1.0f);
        EXPECT_LE(std::abs(clip.z / clip.w), 1.0f);
    }
}

}  // namespace
}  // namespace luvora
