// UI hit tests and pointer routing: which control a finger lands on, and what it then does.
#pragma once

#include "engine/Ref.h"
#include "engine/input/InputState.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRaycast.h"

#include <glm/glm.hpp>

#include <vector>

namespace luvora {
class InputField;
class Selectable;
}  // namespace luvora

namespace luvora::platform {

using UiHit = luvora::UiHit;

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
