// Plays an input script into a headless game through the same input state a platform feeds.
#pragma once

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScriptPlayer.h"
#include "support/HeadlessGame.h"

namespace luvora::testing {

/// Installs its own InputState for game code and, before every frame, feeds the script's
/// due events and begins the state's frame, as the desktop platform does with a player's
/// input. Frames must be run through Run so the player knows their length.
class ScriptedInput : public EngineSystem {
public:
    /// `frameSeconds` 0: the script's own clock, else 1/60.
    ScriptedInput(HeadlessGame& game, InputScript script, double frameSeconds = 0.0)
        : game_(game), player_(std::move(script)) {
        seconds_ = frameSeconds > 0.0
                       ? frameSeconds
                       : (player_.script().frameSeconds > 0.0 ? player_.script().frameSeconds : 1.0 / 60.0);
        previous_ = Input::SetState(&state_);
        game_.engine().AddSystem(*this);
    }
    ~ScriptedInput() override {
        game_.engine().RemoveSystem(*this);
        Input::SetState(previous_);
    }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    /// Runs `frames` frames on the script's clock.
    void Run(int frames) { game_.RunFrames(frames, seconds_); }
    /// Runs frames until every event has been fed, then `extraFrames` more.
    void RunToEnd(int extraFrames = 0) {
        while (!player_.finished()) game_.RunFrames(1, seconds_);
        Run(extraFrames);
    }

    void PollInput() override {
        player_.Feed(state_, seconds_);
        state_.BeginFrame(static_cast<float>(seconds_));
    }

    InputState& state() { return state_; }
    const InputScriptPlayer& player() const { return player_; }
    double frameSeconds() const { return seconds_; }

private:
    HeadlessGame& game_;
    InputScriptPlayer player_;
    InputState state_;
    InputState* previous_ = nullptr;
    double seconds_ = 1.0 / 60.0;
};

}  // namespace luvora::testing
