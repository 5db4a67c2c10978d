// The main menu's star count.
#include "game/profile/MainMenuStarShowUI.h"

#include "engine/TypeRegistry.h"
#include "game/profile/SaveManager.h"

namespace luvora {

// Registers the label and the roll time as fields. On start the label shows 0 and then rolls to
// the number of exclusive wins, or to 0 without a save manager.
LUVORA_COMPONENT(MainMenuStarShowUI) {
    type.Field("starText", &MainMenuStarShowUI::starText)
        .Field("countDuration", &MainMenuStarShowUI::countDuration);
}

void MainMenuStarShowUI::Start() {
    displayedStars = 0;
    Show("0");
    AnimateTo(SaveManager::instance ? SaveManager::instance->ExclusiveWinLevels.Count() : 0);
}

void MainMenuStarShowUI::Show(const std::string& text) {
    if (starText) starText->text = text;
}

}  // namespace luvora
