// A trail effect that follows the finger across the screen.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneDocument.h"

#include <glm/glm.hpp>

#include <memory>

namespace luvora {

class Camera;

/// Each finger that goes down gets a copy of trailTemplate 10 world units in front of the
/// camera; the newest copy follows the fingers on the screen and is let go (not destroyed)
/// when a finger lifts. The template is expected to fade and remove itself.
class FingerTrail : public Component {
public:
    static constexpr float kDepth = 10.0f;  ///< world units in front of the camera

    std::shared_ptr<Prefab> trailTemplate;

    Ref<GameObject> currentTrail;
    Ref<Camera> mainCam;

    void Awake() override;
    void Update() override;

private:
    void FingerDown(glm::vec2 screen);
    void FingerUpdate(glm::vec2 screen);
    void FingerUp();
    glm::vec3 WorldPoint(glm::vec2 screen) const;
};

}  // namespace luvora
