// What one frame draws, gathered from the running scenes without any graphics API.
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace luvora {

class MeshRenderer;

/// One mesh to draw, with its world matrix.
struct DrawItem {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;  ///< nullptr: plain white
    glm::mat4 model{1.0f};
    bool castShadows = true;
    bool receiveShadows = true;
};

/// The camera, light and meshes of a frame. The platform's renderer only draws this.
struct RenderFrame {
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    CameraClear clear = CameraClear::SolidColor;
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec3 skyTopColor{0.0f};
    glm::vec3 skyHorizonColor{0.0f};

    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  ///< unit, the way the light travels
    glm::vec3 lightColor{1.0f};                   ///< colour x intensity
    glm::vec3 ambientColor{0.4f};
    bool shadows = false;
    float shadowStrength = 0.0f;
    glm::mat4 lightViewProjection{1.0f};  ///< world to shadow-map clip space, fitted to the casters

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  ///< far to near
    std::vector<MeshRenderer*> renderers;  ///< scratch of Collect, kept for its capacity

    /// Fills the frame from the running scenes for a picture of width x height pixels.
    /// Keeps the lists' capacity, so steady frames do not allocate.
    void Collect(int width, int height);
};

}  // namespace luvora
