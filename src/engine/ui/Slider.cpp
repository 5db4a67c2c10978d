// A slider: a value kept inside a range, set by dragging, reporting real changes only.
#include "engine/ui/Slider.h"

#include "engine/ui/EnumNames.h"
#include "engine/ui/SelectableFields.h"

#include <algorithm>
#include <cmath>

namespace luvora {

// Accepts the names listed here; a new direction needs an entry here as well as cases in
// SetFromPointer and ShowValue.
Status FieldCodec<SliderDirection>::Read(const nlohmann::json& v, SliderDirection& out, LoadContext&) {
    return ReadEnumName(v, out,
                        {{SliderDirection::LeftToRight, "leftToRight"},
                         {SliderDirection::RightToLeft, "rightToLeft"},
                         {SliderDirection::BottomToTop, "bottomToTop"},
                         {SliderDirection::TopToBottom, "topToBottom"}});
}

float Slider::ClampValue(float input) const {
    // A range written upside down holds only its minimum.
    float clamped = std::clamp(input, minValue_, std::max(minValue_, maxValue_));
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    if (wholeNumbers_) clamped = std::nearbyint(clamped);  // halves go to the even neighbour
    return clamped;
}

// Documents set the value and the range in any order; clamping when read keeps them consistent.
float Slider::value() const {
    return ClampValue(value_);
}

void Slider::SetValue(float input) {
    Set(input, true);
}

void Slider::SetValueWithoutNotify(float input) {
    Set(input, false);
}

void Slider::Set(float input, bool notify) {
    // NaN would pass through the clamp and then differ from every value, itself included, so it is
    // dropped before anything changes.
    if (std::isnan(input)) return;
    // Compares against the clamped reading, not the raw field: a stored 15 in a range of 0 to 10
    // reads as 10, so setting 10 raises nothing.
    const float before = value();
    value_ = ClampValue(input);
    ShowValue();
    if (notify && value_ != before) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
    // An empty or upside-down range would divide by zero or a negative span; it counts as the
    // start of the track.
    if (maxValue_ <= minValue_) return 0.0f;
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    // In a range of 10 to 20, a fraction of 0.25 gives 12.5, which whole numbers round to 12.
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(fraction, 0.0f, 1.0f));
}

// Stores the value the new range allows and raises the event if that differs. Lowering the maximum
// from 10 to 5 turns 8 into 5, and raising it again does not bring 8 back.
template <typename Change>
void Slider::ChangeRange(Change change) {
    const float before = value();
    change();
    value_ = value();
    ShowValue();
    if (value_ != before) onValueChanged.Raise(value_);
}

void Slider::SetMinValue(float minimum) {
    ChangeRange([&] { minValue_ = minimum; });
}

void Slider::SetMaxValue(float maximum) {
    ChangeRange([&] { maxValue_ = maximum; });
}

void Slider::SetWholeNumbers(bool whole) {
    ChangeRange([&] { wholeNumbers_ = whole; });
}

void Slider::SetFromPointer(glm::vec2 position) {
    float fraction = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight:
            fraction = position.x;
            break;
        case SliderDirection::RightToLeft:
            fraction = 1.0f - position.x;
            break;
        case SliderDirection::BottomToTop:
            fraction = position.y;
            break;
        case SliderDirection::TopToBottom:
            fraction = 1.0f - position.y;
            break;
    }
    // A drag may leave the rectangle, so the fraction can lie outside 0 to 1 until it is clamped
    // here.
    SetNormalizedValue(fraction);
}

void Slider::ShowValue() {
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    const float at = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // Both axes are reset first, so no anchor from an earlier direction is left behind.
        fill->anchorMin = glm::vec2(0.0f);
        fill->anchorMax = glm::vec2(1.0f);
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        if (reversed)
            fill->anchorMin[axis] = 1.0f - at;
        else
            fill->anchorMax[axis] = at;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = glm::vec2(0.0f);
        handle->anchorMax = glm::vec2(1.0f);
        // The anchors meet along the sliding axis, which pins the handle to a point, and stay
        // apart across it.
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - at : at;
    }
}

// Being nested, this can name the private fields for registration below. These point at the fields
// rather than the setters, so a write through them neither clamps nor raises the event, which is
// why value() clamps on reading.
struct Slider::Designer {
    static constexpr auto kMinValue = &Slider::minValue_;
    static constexpr auto kMaxValue = &Slider::maxValue_;
    static constexpr auto kWholeNumbers = &Slider::wholeNumbers_;
    static constexpr auto kValue = &Slider::value_;
};

LUVORA_COMPONENT(Slider) {
    DescribeSelectableFields(type)
        .Field("minValue", Slider::Designer::kMinValue)
        .Field("maxValue", Slider::Designer::kMaxValue)
        .Field("wholeNumbers", Slider::Designer::kWholeNumbers)
        .Field("value", Slider::Designer::kValue)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue);
}

}  // namespace luvora
