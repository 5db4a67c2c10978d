// The accessibility switches over the stored choices.
#include "game/menus/AccessibilityUI.h"

#include "engine/Accessibility.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Toggle.h"

namespace luvora {

// Ties three switches to the Accessibility store in both directions. OnEnable copies the stored
// choices onto the switches, and each setter writes the value it is given back under its own key,
// so the component keeps no copy of its own.
LUVORA_COMPONENT(AccessibilityUI) {
    type.Field("reducedMotionToggle", &AccessibilityUI::reducedMotionToggle)
        .Field("largerTextToggle", &AccessibilityUI::largerTextToggle)
        .Field("shapeMarkersToggle", &AccessibilityUI::shapeMarkersToggle)
        .Operation("SetReducedMotion", &AccessibilityUI::SetReducedMotion)
        .Operation("SetLargerText", &AccessibilityUI::SetLargerText)
        .Operation("SetShapeMarkers", &AccessibilityUI::SetShapeMarkers);
}

// Set without notifying, so that filling in the panel does not itself report a change by the
// player. A switch that is not assigned is skipped.
void AccessibilityUI::OnEnable() {
    if (Toggle* toggle = reducedMotionToggle.Get()) toggle->SetIsOnWithoutNotify(Accessibility::reducedMotion());
    if (Toggle* toggle = largerTextToggle.Get()) toggle->SetIsOnWithoutNotify(Accessibility::largerText());
    if (Toggle* toggle = shapeMarkersToggle.Get()) toggle->SetIsOnWithoutNotify(Accessibility::shapeMarkers());
}

void AccessibilityUI::SetReducedMotion(bool on) { Accessibility::Set(Accessibility::kReducedMotionKey, on); }

void AccessibilityUI::SetLargerText(bool on) { Accessibility::Set(Accessibility::kLargerTextKey, on); }

void AccessibilityUI::SetShapeMarkers(bool on) { Accessibility::Set(Accessibility::kShapeMarkersKey, on); }

}  // namespace luvora
