// Plays an input script into an input state, frame by frame, as a player's fingers would.
#pragma once

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

#include <cstddef>

namespace luvora {

/// Feeds a script's events into an InputState before each frame starts. An event belongs to
/// the first frame whose end time reaches its time, so a script recorded on the same frame
/// clock replays frame for frame.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    /// Advances by a frame of `seconds` and writes the events due by its end into `state`.
    /// Call it before state.BeginFrame(seconds).
    void Feed(InputState& state, double seconds);
    /// Every event has been fed.
    bool finished() const { return next_ >= script_.events.size(); }
    /// Seconds fed so far.
    double time() const { return time_; }
    const InputScript& script() const { return script_; }

private:
    InputScript script_;
    std::size_t next_ = 0;
    double time_ = 0.0;
};

}  // namespace luvora
