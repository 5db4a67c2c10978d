// A vertical list that scrolls by dragging, by the mouse wheel and by its scroll bar.
#pragma once

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"

namespace luvora {

class RectTransform;
class Slider;

/// Lays the children of `content` out top to bottom, `rowHeight` apart, inside this control's
/// rectangle (the viewport), and shows only the rows that fit in it whole: the renderer draws
/// no clip rectangles, so a row half outside would spill over the rest of the screen. A drag
/// moves the list with the pointer; the scroll bar (0 top, 1 bottom) follows and steers it.
class ScrollView : public Selectable {
public:
    Ref<RectTransform> content;  ///< parent of the rows
    Ref<Slider> scrollbar;       ///< optional; value 0..1
    float rowHeight = 70.0f;     ///< canvas units from one row's top to the next
    float wheelStep = 70.0f;     ///< canvas units one wheel notch moves

    /// Canvas units the list is scrolled down by, 0 at the top.
    float offset() const { return offset_; }
    void SetOffset(float offset);
    /// Scrolls by wheel notches (positive: towards the top, as a wheel turned away from the user).
    void Wheel(float notches);
    /// The largest offset: the rows' height past the viewport's.
    float maxOffset() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void Pressed(glm::vec2 normalizedPosition) override;
    void Dragged(glm::vec2 normalizedPosition) override;

private:
    float ViewportHeight() const;
    float offset_ = 0.0f;
    float dragStartY_ = 0.0f;
    float dragStartOffset_ = 0.0f;
    bool steering_ = false;  // the offset is being pushed to the scroll bar
    SubscriptionId scrollbarSubscription_{};
};

}  // namespace luvora
