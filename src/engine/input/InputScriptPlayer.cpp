// Feeding a script's due events into the input state before a frame begins.
#include "engine/input/InputScriptPlayer.h"

namespace luvora {

namespace {
// Recorded times carry six decimals; this covers their rounding and a sum of frame times.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void InputScriptPlayer::Feed(InputState& state, double seconds) {
    time_ += seconds;
    TouchTracker& fingers = state.fingers();
    while (next_ < script_.events.size() && script_.events[next_].time <= time_ + kTimeTolerance) {
        const InputEvent& event = script_.events[next_++];
        switch (event.kind) {
            case InputEventKind::Down:
                fingers.Down(event.finger, event.position);
                break;
            case InputEventKind::Move:
                fingers.Move(event.finger, event.position);
                break;
            case InputEventKind::Up:
                fingers.Up(event.finger, event.position);
                break;
            case InputEventKind::Cancel:
                fingers.CancelAll();
                break;
            case InputEventKind::Gravity:
                state.SetGravity(event.vector);
                break;
            case InputEventKind::Acceleration:
                state.SetAcceleration(event.vector);
                break;
            case InputEventKind::Text:
                state.AddText(event.text);
                break;
        }
    }
}

}  // namespace luvora
