// What the UI draws: the colour and pointer-target flag shared by images and texts.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

namespace luvora {

/// A drawn widget. The renderer multiplies `color` by the tint of a control using it as its
/// target graphic and by the canvas groups' alpha.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};      ///< RGBA 0..1; default opaque white
    bool raycastTarget = true;  ///< takes pointers (a hit on it reaches the control it belongs to)

    void SetAlpha(float value) { color.a = value; }
    float alpha() const { return color.a; }
};

}  // namespace luvora
