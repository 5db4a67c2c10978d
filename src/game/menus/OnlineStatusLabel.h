// The settings line that says which backend the game talks to and whether the player is logged in.
#pragma once

#include "engine/Component.h"

#include <string>

namespace luvora {

/// Writes "Online: <backend>, logged in|logged out" into the Text of its object every frame.
class OnlineStatusLabel : public Component {
public:
    /// The line for the current backend and login state.
    static std::string StatusLine();

    void Update() override;
};

}  // namespace luvora
