// The game's --autoplay: solve the chosen level first, then let the game play the drags found.
#pragma once

#include "engine/input/InputScript.h"

#include <optional>
#include <string>

namespace luvora::autoplay {

/// Seconds the game spends searching before it gives up.
inline constexpr double kAutoplayBudgetSeconds = 120.0;

/// A script that wins a level, and when it does.
struct AutoplayScript {
    std::string scene;
    InputScript script;
    double winSeconds = 0.0;   ///< frame clock of the win
    float playingTime = 0.0f;  ///< the countdown's playing time at the win
};

/// Searches drags that win `scene` (a build-list name or index; "" = the first scene) in an
/// engine of its own, so it must run while no other engine exists. Logs what it found, or why
/// nothing was found; the first win found is played as it is.
std::optional<AutoplayScript> FindAutoplayScript(const std::string& scene,
                                                 const std::string& projectRoot = "",
                                                 double budgetSeconds = kAutoplayBudgetSeconds);

/// After the game has played the script: logs whether the running level was won and returns
/// the exit code, 0 when it was, 1 otherwise.
int ReportAutoplayOutcome(const AutoplayScript& played);

}  // namespace luvora::autoplay
