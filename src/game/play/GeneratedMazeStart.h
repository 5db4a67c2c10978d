// The start of a generated maze played from the endless panel: switches on the chosen balls.
#pragma once

#include "engine/Component.h"

#include <string>

namespace luvora {

/// Sits on the ball parent of a generated maze, whose balls are all inactive in the scene. On
/// its first frame it reloads the profile and switches on the first
/// EndlessLevel_BallsSelectedNumber balls (all of them when fewer exist, with a warning, and the
/// outcome then waits for those). The profile is only read: the endless shape the player chose
/// stays chosen.
class GeneratedMazeStart : public Component {
public:
    std::string MazeCode;  ///< the maze's code ("LV-7Q2K-9"): its best times are kept under it

    void Start() override;
};

}  // namespace luvora
