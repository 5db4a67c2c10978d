// The Settings entry of the advertising choices.
#include "game/online/AdPrivacyChoices.h"

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/online/HouseAdNetwork.h"

namespace luvora {

// Reopens the privacy dialog when the current ad network is a HouseAdNetwork, and otherwise only
// logs.
LUVORA_COMPONENT(AdPrivacyChoices) {
    type.Operation("OpenAdPrivacyChoices", &AdPrivacyChoices::OpenAdPrivacyChoices);
}

void AdPrivacyChoices::OpenAdPrivacyChoices() {
    // The cast also yields null when no network is installed, so that case ends at the log line.
    if (auto* house = dynamic_cast<HouseAdNetwork*>(AdNetwork::Current())) {
        house->ReopenPrivacyChoices();
        return;
    }
    Log::Info("Advertising choices: the ad network in use has no privacy dialog on this device");
}

}  // namespace luvora
