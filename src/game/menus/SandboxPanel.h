// The Sandbox's demo behaviour: a button pops a panel out of its pivot with a scale tween.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

/// Shows and hides `panel` with a pop: scale from nothing to full with an overshoot, and back.
class SandboxPanel : public Component {
public:
    Ref<GameObject> panel;       ///< the panel to pop; starts hidden
    float popSeconds = 0.35f;    ///< length of the pop, real seconds

    /// Shows the panel when hidden, hides it when shown (bound to buttons).
    void TogglePanel();
    void ShowPanel();
    void HidePanel();
};

}  // namespace luvora
