// The Settings entry that opens the advertisements' privacy dialog again.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// For a button: shows the privacy dialog of the installed ad network with the player's stored
/// answers, so they can be changed. A network without a dialog of its own logs that.
class AdPrivacyChoices : public Component {
public:
    void OpenAdPrivacyChoices();
};

}  // namespace luvora
