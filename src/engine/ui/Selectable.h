// The common part of every control: whether it may be used, its tint, and the pointer entry points.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

namespace luvora {

class Image;

/// A control the player can use (button, switch, slider, text field). The platform finds the
/// control under a pointer with UiLayout and calls the entry points below; each one does
/// nothing and returns false unless the control IsInteractable(). The tint colours follow the
/// pointer: the renderer multiplies the target graphic's colour by currentTint().
class Selectable : public Component {
public:
    bool interactable = true;     ///< false: takes no pointer or key, drawn with disabledColor
    Ref<Graphic> targetGraphic;   ///< the graphic tinted by state; may be none
    glm::vec4 normalColor{1.0f};  ///< tint at rest; default white
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};  ///< tint under the pointer
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};      ///< tint while held down
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};     ///< tint while not interactable

    /// `interactable`, enabled and active in a running scene, and every canvas group above it
    /// interactable.
    bool IsInteractable() const;
    /// The tint for the current state: disabled, pressed, highlighted or normal.
    glm::vec4 currentTint() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    /// The target graphic as an image (a level button's picture), or nullptr.
    Image* image() const;

    // Pointer entry points. `normalizedPosition` is where the pointer is in the control's
    // rectangle: (0,0) bottom-left, (1,1) top-right (UiLayout::NormalizedPoint).
    void OnPointerEnter();
    void OnPointerExit();
    bool OnPointerDown(glm::vec2 normalizedPosition);
    /// The pointer moved while held down on this control (it may have left the rectangle).
    bool OnDrag(glm::vec2 normalizedPosition);
    void OnPointerUp();
    /// Pressed and released on this control: the tap.
    bool OnPointerClick();

protected:
    /// What a control does with the entry points once they are allowed.
    virtual void Pressed(glm::vec2) {}
    virtual void Dragged(glm::vec2) {}
    virtual void Clicked() {}
    void OnDisable() override;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace luvora
