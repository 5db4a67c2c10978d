// Which control lies under a screen point: shared by the pointer router and menu navigation.
#pragma once

#include "engine/ui/UiRect.h"

#include <glm/glm.hpp>

namespace luvora {

class Graphic;
class Selectable;

/// What lies under a screen point: the topmost graphic that takes pointers, and the control
/// it belongs to when that control is interactable.
struct UiHit {
    Graphic* graphic = nullptr;        ///< nullptr: the point is not on the UI
    Selectable* selectable = nullptr;  ///< nullptr: on the UI but no usable control (blocks anyway)
    UiRect rect;                       ///< the control's screen rectangle (y down)
};

class UiRaycast {
public:
    /// The topmost raycast target at `point` (pixels, y down) on a `screen`-sized screen, over
    /// every screen-space canvas (higher sortOrder first, later siblings first).
    static UiHit HitTest(glm::vec2 point, glm::vec2 screen);
};

}  // namespace luvora
