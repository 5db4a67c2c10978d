// A widget's rectangle relative to its parent's: anchors, pivot, offset and size.
#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

namespace luvora {

/// Places a widget inside its parent widget's rectangle, in canvas units with y up. The anchors
/// are fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right); equal anchors pin
/// a fixed-size widget to a point, apart anchors stretch it with the parent. The object's
/// Transform local scale scales the widget (and its children) around its pivot, so a scale
/// tween pops a panel out of that point; Transform position and rotation play no part.
/// UiLayout turns this into rectangles.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};  ///< lower-left anchor, fraction of the parent; default centre
    glm::vec2 anchorMax{0.5f, 0.5f};  ///< upper-right anchor, fraction of the parent; default centre
    glm::vec2 pivot{0.5f,
                    0.5f};  ///< point of the widget that is placed and scaled around, fraction of its size
    glm::vec2 anchoredPosition{0.0f};  ///< pivot offset from the anchors' matching point, canvas units
    glm::vec2 sizeDelta{
        100.0f, 100.0f};  ///< size beyond the anchors' span, canvas units (the size when the anchors meet)

    /// Anchors (0,0)-(1,1), no offset, no extra size: fills the parent.
    void StretchToParent() {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        anchoredPosition = glm::vec2(0.0f);
        sizeDelta = glm::vec2(0.0f);
    }
};

}  // namespace luvora
