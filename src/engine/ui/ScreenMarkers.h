// Marks the game asks the UI layer to draw over the picture: edge arrows and shape markers.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace luvora {

/// What a mark is drawn as. Shapes and outlines tell them apart, not only colours.
enum class ScreenMarkKind {
    EdgeArrow,  ///< a triangle at the screen's edge pointing at a ball hidden or off the screen
    Goal,       ///< a double ring with a cross over the goal
    Ball,       ///< a ring with a dot over a ball
};

struct ScreenMark {
    ScreenMarkKind kind = ScreenMarkKind::EdgeArrow;
    glm::vec2 position{0.0f};         ///< pixels, y up, on the screen it was made for
    glm::vec2 direction{1.0f, 0.0f};  ///< EdgeArrow: where it points (unit, y up)
    float radius = 0.0f;              ///< pixels: the mark's size
};

/// This engine thread's marks, replaced by the game once a frame and drawn by the platform.
class ScreenMarkers {
public:
    static const std::vector<ScreenMark>& current();
    /// Replaces the marks (reusing the storage, so a steady frame allocates nothing).
    static void Set(const std::vector<ScreenMark>& marks);
    static void Clear();
};

}  // namespace luvora
