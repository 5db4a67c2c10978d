// Mapping the back key onto the buttons of the screen.
#include "game/menus/BackAction.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace luvora {

template <>
struct FieldCodec<BackRule> {
    static Status Read(const nlohmann::json& v, BackRule& out, LoadContext& c) {
        return ReadRecord<BackRule>(v, out, c,
                                    {Member("when", &BackRule::when), Member("press", &BackRule::press)});
    }
};

LUVORA_COMPONENT(BackAction) {
    type.Field("rules", &BackAction::rules).Operation("Back", &BackAction::Back);
}

// Rules are tried in list order. One with no button, with its `when` hidden, or with a button that
// is not interactable is passed over, so a later rule can still take the press.
bool BackAction::Back() {
    for (const BackRule& rule : rules) {
        Button* button = rule.press.Get();
        if (!button) continue;
        if (rule.when && !rule.when->activeInHierarchy()) continue;
        if (!button->interactable) continue;
        // Returning right after the click keeps one back press to one button, even if its handler
        // shows a panel that a later rule would match.
        button->onClick.Raise();
        return true;
    }
    return false;
}

void BackAction::Update() {
    if (Input::GetMenuActionDown(MenuAction::Back)) Back();
}

}  // namespace luvora
