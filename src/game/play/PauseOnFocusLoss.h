// Pauses a level when the window loses focus or is minimised, as the pause button would.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

#include <vector>

namespace luvora {

class Button;

/// When the window loses the player's attention, presses `PauseButton` (its pause panel shows
/// and the game's time stands still) and leaves the resuming to the player. Does nothing while
/// the game already stands still or one of `SkipWhileShown` is shown (a result panel, the pause
/// panel itself).
class PauseOnFocusLoss : public Component {
public:
    Ref<Button> PauseButton;
    std::vector<Ref<GameObject>> SkipWhileShown;

    /// Pauses unless the level is already stopped; true when it pressed the button.
    bool PauseForFocusLoss();

protected:
    void Update() override;
};

}  // namespace luvora
