// Camera matrices, screen projection and the choice of the main camera.
#include "engine/render/Camera.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "engine/render/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

namespace luvora {

LUVORA_COMPONENT(Camera) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("skyTopColor", &Camera::skyTopColor)
        .Field("skyHorizonColor", &Camera::skyHorizonColor);
}

Camera* Camera::main() {
    if (!Engine::TryCurrent()) return nullptr;
    // Asked every frame (markers, the renderer): the list keeps its capacity from call to call,
    // one per thread as engines are.
    thread_local std::vector<Camera*> cameras;
    FindObjectsOfType(cameras);
    Camera* best = nullptr;
    for (Camera* camera : cameras) {
        if (camera->isActiveAndEnabled() && (!best || camera->depth < best->depth)) best = camera;
    }
    return best;
}

glm::mat4 Camera::ViewMatrix() const {
    // The engine's cameras look down +z with +x on the right (a left-handed view, so that an
    // unrotated camera sees +x to the right); OpenGL's look down -z. The flip mirrors, so the
    // renderer treats clockwise triangles on screen as front faces.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    const glm::vec3 position = transform().position();
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(transform().rotation());
    return flip * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(screenSize.x / screenSize.y) * view;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec3((ndc * 0.5f + 0.5f) * screenSize, -view.z);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return WorldToScreenPoint(world, glm::vec2(Screen::width(), Screen::height()));
}

Ray Camera::ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const {
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(screenSize.x / screenSize.y) * ViewMatrix());
    const glm::vec2 ndc = screen / screenSize * 2.0f - 1.0f;
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ScreenPointToRay(screen, glm::vec2(Screen::width(), Screen::height()));
}

}  // namespace luvora
