// The accessibility panel: reduced motion, larger text and shape markers, each one switch.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

class Toggle;

/// Shows the stored choices on its switches when shown; each switch stores its choice at once
/// (in the settings store, never the save file).
class AccessibilityUI : public Component {
public:
    Ref<Toggle> reducedMotionToggle;  ///< may be none
    Ref<Toggle> largerTextToggle;     ///< may be none
    Ref<Toggle> shapeMarkersToggle;   ///< may be none

    /// No camera shake, no bounces, panels change at once.
    void SetReducedMotion(bool on);
    /// Every text of the UI drawn larger.
    void SetLargerText(bool on);
    /// The goal, the balls and the exclusive star told apart by shape too.
    void SetShapeMarkers(bool on);

protected:
    void OnEnable() override;
};

}  // namespace luvora
