// Where a level's "Next" button goes: the following level, or the menu after the last one.
#pragma once

#include "engine/Component.h"

namespace luvora {

/// Sits in every level; its operation is bound to the win panels' Next buttons.
class LevelNavigation : public Component {
public:
    int menuBuildIndex = 0;  ///< where the last level's Next goes

    /// Loads the next scene of the build list when it is a level, else the menu, through
    /// the scene loader (so the loading screen and the interstitial pacing apply).
    void LoadNextLevel();
    /// True when the scene at `buildIndex` is one of the levels.
    bool IsLevel(int buildIndex) const;
};

}  // namespace luvora
