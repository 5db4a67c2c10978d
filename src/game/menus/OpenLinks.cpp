// Opening links from buttons.
#include "game/menus/OpenLinks.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(OpenLinks) {
    type.Operation("OpenLink", &OpenLinks::OpenLink);
}

// A link that fails to open only leaves a warning in the log, which does not include the link
// itself.
void OpenLinks::OpenLink(std::string link) {
    if (!Application::OpenURL(link)) Log::Warning("OpenLinks: the system could not open the link");
}

}  // namespace luvora
