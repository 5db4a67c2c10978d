// Projecting the balls and the goal, the occlusion ray, and the edge arrows' placement.
#include "game/play/BallMarkers.h"

#include "engine/Accessibility.h"
#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/play/LevelCompleteManager.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace luvora {

// Tells the player where the balls and the goal are by rebuilding a list of screen marks each
// frame and handing it to ScreenMarkers. Each active, solid ball collider is projected through the
// main camera and then tested for occlusion. Balls out of sight become edge arrows; visible balls
// and the goal get shape marks only when that accessibility choice is on.
LUVORA_COMPONENT(BallMarkers) {
    type.Field("edgeMargin", &BallMarkers::edgeMargin).Field("arrowSize", &BallMarkers::arrowSize);
}

namespace {

constexpr float kBallRadius = 0.06f;  // m, near enough for every ball skin

bool OnScreen(glm::vec3 projected, glm::vec2 screen) {
    return projected.z > 0.0f && projected.x >= 0.0f && projected.y >= 0.0f && projected.x <= screen.x &&
           projected.y <= screen.y;
}

/// Pixels a sphere of `radius` at `world` spans on the screen.
float ProjectedRadius(const Camera& camera, glm::vec3 world, float radius, glm::vec2 screen) {
    const glm::vec3 centre = camera.WorldToScreenPoint(world, screen);
    // Stepping along the camera's right axis keeps the offset parallel to the image, so its
    // projected length gives the radius at that distance.
    const glm::vec3 side = camera.WorldToScreenPoint(world + camera.transform().right() * radius, screen);
    return glm::length(glm::vec2(side) - glm::vec2(centre));
}

/// Whether something solid stands between the camera and the top of the ball.
bool Hidden(const Camera& camera, const Collider& ball) {
    PhysicsWorld* physics = PhysicsWorld::Find();
    if (!physics) return false;
    // Aims 0.048 m above the centre (0.06 * 0.8), so a ball whose top shows over a rim still
    // counts as visible.
    const glm::vec3 top = ball.transform().position() + glm::vec3(0.0f, kBallRadius * 0.8f, 0.0f);
    const Collider* first = physics->Raycast(camera.transform().position(), top);
    // Hitting nothing, or the ball's own object first, means the view is clear.
    return first && &first->gameObject() != &ball.gameObject();
}

}  // namespace

ScreenMark BallMarkers::EdgeArrow(glm::vec3 projected, glm::vec2 screen) const {
    const glm::vec2 centre = screen * 0.5f;
    glm::vec2 way = glm::vec2(projected) - centre;
    if (projected.z <= 0.0f) way = -way;  // behind the camera the projection is mirrored
    // A point at the screen's centre gives no direction, and normalizing a zero vector would yield
    // NaN, so a fixed one is used.
    if (glm::length(way) < 1e-3f) way = {0.0f, -1.0f};
    way = glm::normalize(way);
    // From the centre along `way` to the inset rectangle's border.
    const glm::vec2 half = glm::max(centre - glm::vec2(edgeMargin), glm::vec2(1.0f));
    // The nearer border wins. On 1920 x 1080 with margin 48, half is (912, 492); for way (0.6,
    // 0.8) the distances are 1520 and 615, so the arrow lands at (1329, 1032). The 1e9 stands for
    // an axis the ray never crosses.
    const float reach = std::min(std::abs(way.x) > 1e-6f ? half.x / std::abs(way.x) : 1e9f,
                                 std::abs(way.y) > 1e-6f ? half.y / std::abs(way.y) : 1e9f);
    return {ScreenMarkKind::EdgeArrow, centre + way * reach, way, arrowSize};
}

void BallMarkers::Collect(glm::vec2 screen, std::vector<ScreenMark>& marks) {
    marks.clear();
    const Camera* camera = Camera::main();
    // The marks are already cleared, so without a camera LateUpdate publishes an empty list.
    if (!camera) return;
    const bool shapes = Accessibility::shapeMarkers();
    colliders_.clear();
    FindObjectsOfType(colliders_);
    for (Collider* collider : colliders_) {
        if (collider->isTrigger || !collider->isActiveAndEnabled() ||
            !collider->gameObject().CompareTag("Ball"))
            continue;
        const glm::vec3 world = collider->transform().position();
        const glm::vec3 projected = camera->WorldToScreenPoint(world, screen);
        // The screen test comes first, so a ray is cast only for balls inside the view.
        if (!OnScreen(projected, screen) || Hidden(*camera, *collider)) {
            marks.push_back(EdgeArrow(projected, screen));
        } else if (shapes) {
            marks.push_back({ScreenMarkKind::Ball,
                             glm::vec2(projected),
                             {1.0f, 0.0f},
                             ProjectedRadius(*camera, world, kBallRadius, screen)});
        }
    }
    // The goal gets no edge arrow and no occlusion test; without a sphere collider its ring uses a
    // radius of 0.3.
    if (const LevelCompleteManager* goal = LevelCompleteManager::Instance.Get(); goal && shapes) {
        const glm::vec3 world = goal->transform().position();
        const glm::vec3 projected = camera->WorldToScreenPoint(world, screen);
        const auto* volume = goal->gameObject().GetComponent<SphereCollider>();
        if (OnScreen(projected, screen))
            marks.push_back({ScreenMarkKind::Goal,
                             glm::vec2(projected),
                             {1.0f, 0.0f},
                             ProjectedRadius(*camera, world, volume ? volume->radius : 0.3f, screen)});
    }
}

void BallMarkers::LateUpdate() {
    Collect(glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), marks_);
    ScreenMarkers::Set(marks_);
}

void BallMarkers::OnDisable() {
    // LateUpdate stops once the component is disabled, so the last marks have to be removed here.
    ScreenMarkers::Clear();
}

}  // namespace luvora
