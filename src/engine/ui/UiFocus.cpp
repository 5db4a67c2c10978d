// Focus state kept per engine thread, like the managers' instances.
#include "engine/ui/UiFocus.h"

#include "engine/ui/Selectable.h"

namespace luvora {

namespace {
// Holds the focused control, a ring flag and the screen size separately, so the ring can stay
// wanted while no usable control has the focus.
thread_local Ref<Selectable> focused;
thread_local bool ringShown = false;
thread_local glm::vec2 screenPixels{1080.0f, 1920.0f};
}  // namespace

Selectable* UiFocus::current() {
    Selectable* control = focused.Get();
    // Checked on each call without clearing the reference, so a control that becomes interactable
    // again is current again.
    return control && control->IsInteractable() ? control : nullptr;
}

bool UiFocus::ringVisible() {
    return ringShown && current() != nullptr;
}

bool UiFocus::ringWanted() {
    return ringShown;
}

void UiFocus::Set(Selectable* control, bool showRing) {
    focused = control;
    ringShown = showRing;
}

void UiFocus::HideRing() {
    ringShown = false;
}

glm::vec2 UiFocus::screen() {
    return screenPixels;
}

void UiFocus::SetScreen(glm::vec2 pixels) {
    // Each axis is at least one pixel: (0, 1920) becomes (1, 1920).
    screenPixels = glm::max(pixels, glm::vec2(1.0f));
}

}  // namespace luvora
