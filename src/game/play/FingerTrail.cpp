// Finger trails: finger down, update and up, read from the frame's touches.
#include "game/play/FingerTrail.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/Instantiate.h"

#include <glm/geometric.hpp>

namespace luvora {

LUVORA_COMPONENT(FingerTrail) {
    type.Field("trailTemplate", &FingerTrail::trailTemplate);
}

void FingerTrail::Awake() {
    mainCam = Camera::main();
}

// Only runs while enabled, which is when the finger events are listened to.
void FingerTrail::Update() {
    const auto& touches = Input::touches();
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) FingerDown(touch.position);
    }
    for (const Touch& touch : touches) {
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Cancelled)
            FingerUpdate(touch.position);
    }
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) FingerUp();
    }
}

glm::vec3 FingerTrail::WorldPoint(glm::vec2 screen) const {
    const Camera* camera = mainCam.Get();
    if (!camera) return glm::vec3(screen, kDepth);
    const Ray ray = camera->ScreenPointToRay(screen);
    const glm::vec3 forward = camera->transform().forward();
    const float along = glm::dot(ray.direction, forward);
    // The point at kDepth along the camera's view axis, on the ray through the pixel.
    return camera->transform().position() + ray.direction * (along > 0.0f ? kDepth / along : kDepth);
}

void FingerTrail::FingerDown(glm::vec2 screen) {
    if (!trailTemplate) return;
    GameObject* trail = InstantiatePrefab(*trailTemplate, nullptr, gameObject().scene());
    if (!trail) return;
    trail->transform().SetPosition(WorldPoint(screen));
    currentTrail = trail;
}

void FingerTrail::FingerUpdate(glm::vec2 screen) {
    if (GameObject* trail = currentTrail.Get()) trail->transform().SetPosition(WorldPoint(screen));
}

void FingerTrail::FingerUp() {
    currentTrail = Ref<GameObject>();
}

}  // namespace luvora
