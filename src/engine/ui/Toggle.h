// An on/off switch: flips when tapped and reports real changes only.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace luvora {

/// An on/off switch. onValueChanged is raised, with the new state, only when the state really
/// changes: a tap, or SetIsOn with the other state. `graphic` (the check mark) is enabled
/// exactly while the switch is on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;          ///< shown while on; may be none
    UiEvent<bool> onValueChanged;  ///< the new state

    /// Designer field "isOn"; a new switch is on.
    bool isOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it differs from the current one.
    void SetIsOn(bool value);
    /// Sets the state without raising anything (showing a saved setting).
    void SetIsOnWithoutNotify(bool value);

    struct Designer;  ///< designer-field access for the type registry (Toggle.cpp)

protected:
    void Awake() override { ShowState(); }
    void Clicked() override { SetIsOn(!isOn_); }

private:
    void ShowState();
    bool isOn_ = true;
};

}  // namespace luvora
