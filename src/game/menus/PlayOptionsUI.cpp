// The play options' switches in Settings.
#include "game/menus/PlayOptionsUI.h"

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Toggle.h"
#include "game/core/PlayOptions.h"

namespace luvora {

LUVORA_COMPONENT(PlayOptionsUI) {
    type.Field("AssistToggle", &PlayOptionsUI::AssistToggle)
        .Field("GhostToggle", &PlayOptionsUI::GhostToggle)
        .Operation("SetAssistMode", &PlayOptionsUI::SetAssistMode)
        .Operation("SetGhostRuns", &PlayOptionsUI::SetGhostRuns);
}

// Either toggle may be missing from the scene; the other is still set from its stored option.
void PlayOptionsUI::Start() {
    // Without notifying: showing the stored choice is not a change to store again.
    if (Toggle* toggle = AssistToggle.Get()) toggle->SetIsOnWithoutNotify(PlayOptions::AssistMode());
    if (Toggle* toggle = GhostToggle.Get()) toggle->SetIsOnWithoutNotify(PlayOptions::GhostRuns());
}

// A call that repeats the stored value ends here, so only a real change is stored and logged.
void PlayOptionsUI::SetAssistMode(bool on) {
    if (on == PlayOptions::AssistMode()) return;
    PlayOptions::SetAssistMode(on);
    Log::Info("Assist mode {}", on ? "on" : "off");
}

// Works like SetAssistMode: the comparison with the stored value comes before the store, which
// would otherwise make them equal.
void PlayOptionsUI::SetGhostRuns(bool on) {
    if (on == PlayOptions::GhostRuns()) return;
    PlayOptions::SetGhostRuns(on);
    Log::Info("Ghost runs {}", on ? "shown" : "hidden");
}

}  // namespace luvora
