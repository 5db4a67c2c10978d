// Helps a player find the balls and the goal: edge arrows and, when chosen, shape markers.
#pragma once

#include "engine/Component.h"
#include "engine/ui/ScreenMarkers.h"

#include <vector>

namespace luvora {

class Camera;
class Collider;

/// In levels. After each frame's movement it marks every ball (tag "Ball") that is off the
/// screen, behind the camera or hidden behind the rim or a wall with an arrow at the screen's
/// edge pointing its way. With the "shapes, not only colours" choice it also rings each visible
/// ball with a dot and the goal with a double ring and a cross, so they differ by shape.
class BallMarkers : public Component {
public:
    float edgeMargin = 48.0f;  ///< pixels between an edge arrow's tip and the screen's edge
    float arrowSize = 34.0f;   ///< pixels, an edge arrow's length

    /// The marks for the scene as it stands now, on a screen of `screen` pixels, into `out`.
    void Collect(glm::vec2 screen, std::vector<ScreenMark>& out);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    ScreenMark EdgeArrow(glm::vec3 projected, glm::vec2 screen) const;

    std::vector<Collider*> colliders_;  // kept between frames: a steady frame allocates nothing
    std::vector<ScreenMark> marks_;
};

}  // namespace luvora
