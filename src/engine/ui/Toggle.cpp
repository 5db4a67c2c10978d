// An on/off switch: flips when tapped and reports real changes only.
#include "engine/ui/Toggle.h"

#include "engine/ui/SelectableFields.h"

namespace luvora {

// Keeps the stored state, the check mark and the event in step: the mark is updated before
// listeners run, so they see a switch that already shows its new state.
void Toggle::SetIsOn(bool value) {
    // Also ends the loop when a listener sets the same state again.
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = graphic.Get()) mark->SetEnabled(isOn_);
}

struct Toggle::Designer {
    static constexpr auto kIsOn = &Toggle::isOn_;
};

LUVORA_COMPONENT(Toggle) {
    DescribeSelectableFields(type)
        .Field("isOn", Toggle::Designer::kIsOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace luvora
