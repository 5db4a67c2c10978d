/*
 * Turns drags, wheel notches and scroll bar changes into one clamped offset and places the rows
 * from it. Each of these inputs ends in SetOffset, which also pushes the result back to the bar.
 * LateUpdate then clamps again, places each child of the content by its index and switches it on
 * or off, so changes made elsewhere to a row's vertical position or active state do not last.
 */
#include "engine/ui/ScrollView.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SelectableFields.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(ScrollView) {
    DescribeSelectableFields(type)
        .Field("content", &ScrollView::content)
        .Field("scrollbar", &ScrollView::scrollbar)
        .Field("rowHeight", &ScrollView::rowHeight)
        .Field("wheelStep", &ScrollView::wheelStep);
}

void ScrollView::Awake() {
    if (scrollbar) {
        scrollbarSubscription_ = scrollbar->onValueChanged.Subscribe([this](float fraction) {
            if (!steering_) SetOffset(fraction * maxOffset());
        });
    }
}

void ScrollView::OnDestroy() {
    if (scrollbar) scrollbar->onValueChanged.Unsubscribe(scrollbarSubscription_);
}

float ScrollView::ViewportHeight() const {
    const auto* viewport = gameObject().GetComponent<RectTransform>();
    // sizeDelta.y is the full height only while the viewport's vertical anchors meet.
    return viewport ? viewport->sizeDelta.y : 0.0f;
}

float ScrollView::maxOffset() const {
    if (!content) return 0.0f;
    // Ten rows of 70 in a viewport 300 high give 700 - 300 = 400; a list that fits gives 0.
    const float rows = static_cast<float>(content->gameObject().transform().childCount()) * rowHeight;
    return std::max(0.0f, rows - ViewportHeight());
}

void ScrollView::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    if (scrollbar) {
        // Moving the bar raises onValueChanged, whose handler would call SetOffset again from
        // inside this call.
        steering_ = true;
        const float top = maxOffset();
        scrollbar->SetNormalizedValue(top > 0.0f ? offset_ / top : 0.0f);
        steering_ = false;
    }
}

void ScrollView::Wheel(float notches) {
    SetOffset(offset_ - notches * wheelStep);
}

void ScrollView::Pressed(glm::vec2 normalizedPosition) {
    // Drags are measured from this starting point rather than added up, so clamping at an end
    // causes no drift.
    dragStartY_ = normalizedPosition.y;
    dragStartOffset_ = offset_;
}

void ScrollView::Dragged(glm::vec2 normalizedPosition) {
    // Moving the pointer up pulls the rows up: later rows come into view.
    SetOffset(dragStartOffset_ + (normalizedPosition.y - dragStartY_) * ViewportHeight());
}

void ScrollView::LateUpdate() {
    if (!content) return;
    // The wheel scrolls the list under the mouse pointer.
    const float notches = isPointerInside() ? Input::State().wheel() : 0.0f;
    SetOffset(offset_ - notches * wheelStep);  // also clamps to rows that changed since the last frame
    const float height = ViewportHeight();
    Transform& rows = content->gameObject().transform();
    for (int i = 0; i < rows.childCount(); ++i) {
        GameObject& row = rows.GetChild(i)->gameObject();
        const float top = static_cast<float>(i) * rowHeight - offset_;
        if (auto* place = row.GetComponent<RectTransform>()) {
            place->anchorMin = place->anchorMax = {0.5f, 1.0f};
            place->pivot = {0.5f, 1.0f};
            place->anchoredPosition.y = -top;
        }
        // Half a unit of slack keeps rounding from hiding a row that just fits. With rows of 70
        // and an offset of 35, row 0 starts at -35 and is hidden.
        const bool inside = top >= -0.5f && top + rowHeight <= height + 0.5f;
        if (row.activeSelf() != inside) row.SetActive(inside);
    }
}

}  // namespace luvora
