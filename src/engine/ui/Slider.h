// A slider: a value kept inside a range, set by dragging, reporting real changes only.
#pragma once

#include "engine/FieldCodec.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace luvora {

/// The way a slider's value grows across its rectangle.
enum class SliderDirection {
    LeftToRight,  ///< "leftToRight"
    RightToLeft,  ///< "rightToLeft"
    BottomToTop,  ///< "bottomToTop"
    TopToBottom,  ///< "topToBottom"
};

/// A value between minValue and maxValue (a volume, a time bar, a progress bar). The value is
/// always inside the range (just minValue when maxValue is below it), rounded to whole numbers when
/// wholeNumbers is set, also after the range changes. onValueChanged is raised with the stored value whenever
/// it really changes, by a drag, SetValue or a range change that moves it. The fill and handle rectangles are
/// re-anchored to show the value, so the renderer draws them as plain images.
class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;    ///< stretched from the start to the value; may be none
    Ref<RectTransform> handleRect;  ///< placed at the value; may be none
    SliderDirection direction = SliderDirection::LeftToRight;  ///< default "leftToRight"
    UiEvent<float> onValueChanged;                             ///< the new value

    /// Designer field "value", default 0; with "minValue" 0, "maxValue" 1, "wholeNumbers" false.
    float value() const;
    /// Clamps (and rounds) `input`; raises onValueChanged when the stored value changes.
    void SetValue(float input);
    void SetValueWithoutNotify(float input);
    /// The value as a fraction of the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    /// Range changes re-clamp the value and raise onValueChanged if that moves it.
    void SetMinValue(float minimum);
    void SetMaxValue(float maximum);
    void SetWholeNumbers(bool whole);

    struct Designer;  ///< designer-field access for the type registry (Slider.cpp)

protected:
    void Awake() override { ShowValue(); }
    void Pressed(glm::vec2 position) override { SetFromPointer(position); }
    void Dragged(glm::vec2 position) override { SetFromPointer(position); }

private:
    float ClampValue(float input) const;
    void Set(float input, bool notify);
    /// Applies a range change made by `change`, keeping the value valid.
    template <typename Change>
    void ChangeRange(Change change);
    void SetFromPointer(glm::vec2 position);
    void ShowValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;  // as the designer wrote it until the first change; read through value()
};

template <>
struct FieldCodec<SliderDirection> {
    static Status Read(const nlohmann::json& v, SliderDirection& out, LoadContext&);
};

}  // namespace luvora
