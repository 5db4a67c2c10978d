// The privacy policy shipped with the game, shown in a menu panel.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace luvora {

class Text;

/// Fills `PolicyText` with the policy file when created, so the panel shows the text the game
/// ships (what it stores on the device and on the server, and how to delete it). A missing file
/// is logged and named in the label instead.
class PrivacyPolicyUI : public Component {
public:
    Ref<Text> PolicyText;
    std::string PolicyFile = "content/privacy.txt";  ///< from the project root

protected:
    void Awake() override;
};

}  // namespace luvora
