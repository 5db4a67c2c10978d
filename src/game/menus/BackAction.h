// The back key (Escape, a gamepad's B or Back, later Android's back button) in menus and levels.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace luvora {

class Button;

/// One rule: while `when` is shown (none = always), back presses `press`.
struct BackRule {
    Ref<GameObject> when;
    Ref<Button> press;
};

/// On a back press, the first rule whose `when` is shown presses its button, as a tap would:
/// close the open panel, resume from the pause panel, pause a level, ask before quitting.
class BackAction : public Component {
public:
    std::vector<BackRule> rules;  ///< in order of precedence

    /// Runs the first rule that applies; false when none does.
    bool Back();

protected:
    void Update() override;
};

}  // namespace luvora
