// UI hit tests and pointer routing: which control a finger lands on, and what it then does.
#pragma once

#include "engine/Ref.h"
#include "engine/input/InputState.h"
#include "engine/ui/UiLayout.h"

#include <glm/glm.hpp>

#include <vector>

namespace luvora {
class Graphic;
class InputField;
class Selectable;
}  // namespace luvora

namespace luvora::platform {

/// What lies under a screen point: the topmost graphic that takes pointers, and the control
/// it belongs to when that control is interactable.
struct UiHit {
    Graphic* graphic = nullptr;        ///< nullptr: the point is not on the UI
    Selectable* selectable = nullptr;  ///< nullptr: on the UI but no usable control (blocks anyway)
    UiRect rect;                       ///< the control's screen rectangle (y down)
};

/// Routes the frame's fingers to the UI. A finger that begins on a UI graphic belongs to the UI
/// until it ends (gameplay never sees it); its control gets down, drag, up and click (the click
/// only when released over it). The mouse hovering highlights controls; typed text and editing
/// keys go to the focused text field.
class UiPointerRouter {
public:
    /// The topmost raycast target at `point` (pixels, y down) on a `screen`-sized screen, over
    /// every screen-space canvas (higher sortOrder first, later siblings first).
    static UiHit HitTest(glm::vec2 point, glm::vec2 screen);

    /// Handles this frame's fingers, hover and keys.
    void Route(InputState& input, glm::vec2 screen);

private:
    struct Press {
        int fingerId;
        Ref<Selectable> control;
    };
    void Focus(InputField* field);

    std::vector<Press> presses_;
    Ref<Selectable> hovered_;
    Ref<InputField> focused_;
};

}  // namespace luvora::platform
