// Where a level's "Next" button goes: the following level, the set's end screen after its last
// level, or the menu after the last one.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace luvora {

class LevelSetEndScreen;

/// Sits in every level; its operation is bound to the win panels' Next buttons.
class LevelNavigation : public Component {
public:
    int menuBuildIndex = 0;               ///< where the last level's Next goes
    Ref<LevelSetEndScreen> setEndScreen;  ///< shown by Next after a set's last level; none: never

    /// After the last level of a set, shows the set's end screen once; otherwise (and from the
    /// end screen's own Next) LoadNextSet.
    void LoadNextLevel();
    /// Loads the next scene of the build list when it is a level, else the menu, through
    /// the scene loader (so the loading screen and the interstitial pacing apply).
    void LoadNextSet();
    /// True when the scene at `buildIndex` is one of the levels.
    bool IsLevel(int buildIndex) const;

private:
    bool setEndShown_ = false;
};

}  // namespace luvora
