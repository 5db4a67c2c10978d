// The small settings every tween shares: which clock drives it and how it repeats.
#pragma once

#include <cstdint>

namespace luvora {

/// Which time advances a tween.
enum class UpdateMode : std::uint8_t {
    GameTime,  ///< scaled by the game's time scale: stands still while the game is paused
    RealTime,  ///< real seconds, whatever the time scale: UI that must move while paused
};

/// How a looping tween starts its next round.
enum class LoopType : std::uint8_t {
    Restart,  ///< jump back to the start value and play forward again
    Yoyo,     ///< play backward to the start value, then forward again, and so on
};

/// Loop count of a tween that repeats until it is killed or its target is destroyed.
inline constexpr int kInfiniteLoops = -1;

}  // namespace luvora
