// An axis-aligned rectangle of the UI: where a widget is drawn and where it takes pointers.
#pragma once

#include <glm/glm.hpp>

namespace luvora {

/// A rectangle given by its corner nearest the origin and its size. Screen rectangles are in
/// pixels from the top-left corner, y down; canvas rectangles in canvas units from the
/// bottom-left corner, y up.
struct UiRect {
    glm::vec2 position{0.0f};  ///< the corner nearest the origin
    glm::vec2 size{0.0f};      ///< width and height, never negative

    glm::vec2 max() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    /// Edges included, so a pointer on the border of a widget still hits it.
    bool Contains(glm::vec2 point) const {
        return point.x >= position.x && point.y >= position.y && point.x <= position.x + size.x &&
               point.y <= position.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace luvora
