// The common part of every control: whether it may be used, its tint, and the pointer entry points.
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace luvora {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

glm::vec4 Selectable::currentTint() const {
    if (!IsInteractable()) return disabledColor;
    if (pointerDown_) return pressedColor;
    if (pointerInside_) return highlightedColor;
    return normalColor;
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic.Get());
}

void Selectable::OnPointerEnter() {
    pointerInside_ = true;
}

void Selectable::OnPointerExit() {
    pointerInside_ = false;
}

bool Selectable::OnPointerDown(glm::vec2 normalizedPosition) {
    if (!IsInteractable()) return false;
    pointerDown_ = true;
    Pressed(normalizedPosition);
    return true;
}

bool Selectable::OnDrag(glm::vec2 normalizedPosition) {
    if (!IsInteractable() || !pointerDown_) return false;
    Dragged(normalizedPosition);
    return true;
}

void Selectable::OnPointerUp() {
    pointerDown_ = false;
}

bool Selectable::OnPointerClick() {
    if (!IsInteractable()) return false;
    Clicked();
    return true;
}

void Selectable::OnDisable() {
    // A control hidden mid-press must not come back pressed.
    pointerInside_ = false;
    pointerDown_ = false;
}

}  // namespace luvora
