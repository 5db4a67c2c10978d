// The Sandbox panel pop, on real time so it also plays while the game is paused.
#include "game/menus/SandboxPanel.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace luvora {

// A button call looks at the panel's active flag and starts a growing or a shrinking tween, after
// killing what already runs on the panel. The panel stays active while it shrinks and is switched
// off when that tween completes.
LUVORA_COMPONENT(SandboxPanel) {
    type.Field("panel", &SandboxPanel::panel)
        .Field("popSeconds", &SandboxPanel::popSeconds)
        .Operation("TogglePanel", &SandboxPanel::TogglePanel)
        .Operation("ShowPanel", &SandboxPanel::ShowPanel)
        .Operation("HidePanel", &SandboxPanel::HidePanel);
}

void SandboxPanel::TogglePanel() {
    if (!panel) return;
    if (panel->activeSelf()) {
        HidePanel();
    } else {
        ShowPanel();
    }
}

void SandboxPanel::ShowPanel() {
    if (!panel) return;
    // An unfinished hide must go first, since its completion would deactivate the panel being
    // shown here.
    Engine::Current().tweens().Kill(panel.Get());
    panel->SetActive(true);
    panel->transform().SetLocalScale(glm::vec3(0.01f));
    Tweens::ScaleTo(panel->transform(), 1.0f, popSeconds).SetEase(Ease::OutBack).SetUpdate(UpdateMode::RealTime);
}

void SandboxPanel::HidePanel() {
    if (!panel) return;
    Engine::Current().tweens().Kill(panel.Get());
    Ref<GameObject> target = panel;
    // Hiding is quicker than showing: 0.35 s * 0.6 gives 0.21 s.
    Tweens::ScaleTo(panel->transform(), 0.01f, popSeconds * 0.6f)
        .SetEase(Ease::InBack)
        .SetUpdate(UpdateMode::RealTime)
        .OnComplete([target] {
            if (target) target->SetActive(false);
        });
}

}  // namespace luvora
