// One finger on the screen as the game sees it in a frame.
#pragma once

#include <glm/glm.hpp>

namespace luvora {

/// Where a finger is in its life, as of this frame.
enum class TouchPhase {
    Began,       ///< went down since the last frame
    Moved,       ///< down, and moved since the last frame
    Stationary,  ///< down, and did not move since the last frame
    Ended,       ///< lifted since the last frame (reported once)
    Cancelled,   ///< the system took the finger away (focus lost, window hidden)
};

const char* TouchPhaseName(TouchPhase phase);

/// A finger, in screen pixels with x to the right and y upward from the bottom-left corner.
struct Touch {
    int fingerId = 0;               ///< small number, stable while the finger is down; 0 = first free
    glm::vec2 position{0.0f};       ///< pixels, y up
    glm::vec2 deltaPosition{0.0f};  ///< pixels moved since the last frame
    float deltaTime = 0.0f;         ///< seconds since the last frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace luvora
