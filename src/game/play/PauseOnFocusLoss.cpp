// Pause on focus loss.
#include "game/play/PauseOnFocusLoss.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace luvora {

// Polls the window's focus state every frame and, on a loss, raises the pause button's own click
// event, so the pause takes the path of a real click.
LUVORA_COMPONENT(PauseOnFocusLoss) {
    type.Field("PauseButton", &PauseOnFocusLoss::PauseButton)
        .Field("SkipWhileShown", &PauseOnFocusLoss::SkipWhileShown);
}

bool PauseOnFocusLoss::PauseForFocusLoss() {
    Button* button = PauseButton.Get();
    // The event is raised directly below, so a disabled or hidden button has to be ruled out here
    // first.
    if (!button || !button->interactable || !button->gameObject().activeInHierarchy()) return false;
    if (Time::timeScale() == 0.0) return false;  // already standing still: nothing runs away
    for (const Ref<GameObject>& shown : SkipWhileShown)
        if (shown && shown->activeInHierarchy()) return false;
    Log::Info("The window lost focus: the level is paused");
    button->onClick.Raise();
    return true;
}

void PauseOnFocusLoss::Update() {
    if (Input::focusLost()) PauseForFocusLoss();
}

}  // namespace luvora
