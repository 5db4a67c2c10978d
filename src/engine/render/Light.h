// The scene's sun: a directional light with ambient fill and optional shadows.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

namespace luvora {

/// A directional light shining along its object's forward (+z) axis. The first enabled one
/// lights the scene; with none, a soft default from above is used.
class Light : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.92f};        ///< linear colour of the direct light
    float intensity = 1.0f;                     ///< multiplies `color`
    glm::vec3 ambientColor{0.42f, 0.45f, 0.55f};  ///< light from everywhere, unshadowed
    bool shadows = true;                        ///< casts shadows (one shadow map)
    float shadowStrength = 0.75f;               ///< 0 = no darkening, 1 = only ambient in shadow

    /// The light of the scene, or nullptr.
    static Light* main();
};

}  // namespace luvora
