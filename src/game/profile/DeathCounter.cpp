// The death counter label.
#include "game/profile/DeathCounter.h"

#include "engine/TypeRegistry.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Registers the label and the roll time as fields. On start the label shows 0 and then rolls to
// the save manager's death count, or to 0 without a save manager.
LUVORA_COMPONENT(DeathCounter) {
    type.Field("DeathCountText", &DeathCounter::DeathCountText)
        .Field("countDuration", &DeathCounter::countDuration);
}

void DeathCounter::Start() {
    if (!DeathCountText) return;
    displayedDeath = 0;
    Show("0");
    AnimateTo(SaveManager::instance ? SaveManager::instance->DeathCount : 0);
}

void DeathCounter::Show(const std::string& text) {
    if (DeathCountText) DeathCountText->text = text;
}

}  // namespace luvora
