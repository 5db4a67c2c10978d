// Starts a level paused: the game's time stands still until a control resumes it.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// On its first frame sets the game's time scale to 0 (physics, timed waits and the countdown
/// stop) and logs "Game started in paused state."; a control sets it back to 1.
class StartLevelWithPause : public Component {
public:
    void Start() override;
};

}  // namespace luvora
