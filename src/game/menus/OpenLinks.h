// A button action that opens a web link (privacy policy, the game's page) in the browser.
#pragma once

#include "engine/Component.h"

#include <string>

namespace luvora {

class OpenLinks : public Component {
public:
    /// Opens `link` with the system's default handler (a web page in the browser).
    void OpenLink(std::string link);
};

}  // namespace luvora
