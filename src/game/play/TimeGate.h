// A gate that bobs up and down forever.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

namespace luvora {

/// From its first frame, moves its world height from the start to start + amplitude and back,
/// speed seconds each way with in-out-sine easing, after startDelay seconds, until its scene ends.
class TimeGate : public Component {
public:
    float amplitude = 1.8f;   ///< world units of rise
    float speed = 5.0f;       ///< seconds per half cycle
    float startDelay = 0.0f;  ///< seconds before the first rise

    glm::vec3 startPos{0.0f};

    void Start() override;
};

}  // namespace luvora
