// Converting the engine's left-handed coordinates (+z forward, +x right) to OpenAL's right-handed ones.
#pragma once

#include <glm/glm.hpp>

namespace luvora {

/// The same point or direction in OpenAL's space: z is mirrored, so +x stays on the right.
inline glm::vec3 ToOpenAl(glm::vec3 v) {
    return {v.x, v.y, -v.z};
}

}  // namespace luvora
