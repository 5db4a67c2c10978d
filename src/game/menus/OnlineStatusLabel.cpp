/*
 * Composes the backend's description and login state into one line each frame for the Text on the
 * same object; with no current backend it reads logged out.
 */
#include "game/menus/OnlineStatusLabel.h"

#include "engine/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/online/Backend.h"

namespace luvora {

LUVORA_COMPONENT(OnlineStatusLabel) {}

std::string OnlineStatusLabel::StatusLine() {
    const Backend* backend = Backend::Current();
    const bool loggedIn = backend && backend->IsClientLoggedIn();
    return "Online: " + Backend::Description() + (loggedIn ? ", logged in" : ", logged out");
}

void OnlineStatusLabel::Update() {
    if (auto* label = gameObject().GetComponent<Text>()) {
        std::string line = StatusLine();
        // An unchanged line leaves the label untouched.
        if (label->text != line) label->text = std::move(line);
    }
}

}  // namespace luvora
