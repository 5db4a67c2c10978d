// A perspective camera: where the scene is seen from, and what fills the background.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

namespace luvora {

/// How the picture is cleared before the scene is drawn.
enum class CameraClear { Sky = 0, SolidColor = 1 };

/// A ray from a point through the scene, in world units.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
};

/// Looks along its object's forward (+z) axis with +y up. The enabled camera with the lowest
/// `depth` draws; screen points are pixels with x to the right and y upward.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;               ///< vertical, degrees
    float nearClipPlane = 0.05f;             ///< metres
    float farClipPlane = 100.0f;             ///< metres
    int depth = 0;                           ///< lower draws first; the lowest is `main`
    CameraClear clearFlags = CameraClear::Sky;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};  ///< SolidColor clear
    glm::vec3 skyTopColor{0.23f, 0.33f, 0.55f};           ///< Sky: colour at the top of the picture
    glm::vec3 skyHorizonColor{0.78f, 0.70f, 0.80f};       ///< Sky: colour at the bottom

    /// The enabled camera that draws the scene (lowest depth), or nullptr.
    static Camera* main();

    glm::mat4 ViewMatrix() const;
    /// Perspective projection for a picture of `aspect` = width / height (OpenGL clip space).
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// Pixel position (y up) and depth in metres of a world point on a screen of the given size.
    glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The ray through a pixel position (y up).
    Ray ScreenPointToRay(glm::vec2 screen, glm::vec2 screenSize) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
};

}  // namespace luvora
