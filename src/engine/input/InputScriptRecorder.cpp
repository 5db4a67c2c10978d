// Turning each frame's touches and readings back into the events that produce them.
#include "engine/input/InputScriptRecorder.h"

#include <fmt/format.h>

#include <cmath>

namespace luvora {

// Rebuilds script events from the input state seen in each frame. Observe advances the clock,
// compares the state with what it last recorded and sends each resulting event through Add, which
// appends it to the script in memory and, once Open has succeeded, to the file as well. The order
// of events within a frame matters, because a replay applies them one after another.
InputScriptRecorder::InputScriptRecorder(double frameSeconds) {
    script_.frameSeconds = frameSeconds;
}

Status InputScriptRecorder::Open(const std::string& path) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return Status::Failure(fmt::format("{}: cannot write the input script", path));
    if (script_.frameSeconds > 0.0) file_ << FormatInputClock(script_.frameSeconds) << '\n';
    // Events gathered before the file was opened are written first, so opening late still gives
    // the whole script.
    for (const InputEvent& event : script_.events) file_ << FormatInputEvent(event) << '\n';
    file_.flush();
    return Status::Ok();
}

void InputScriptRecorder::Add(const InputEvent& event) {
    // A value no script can hold would make the whole recording unreadable.
    const bool finite = std::isfinite(event.time) && std::isfinite(event.position.x) &&
                        std::isfinite(event.position.y) && std::isfinite(event.vector.x) &&
                        std::isfinite(event.vector.y) && std::isfinite(event.vector.z);
    if (!finite) return;
    script_.events.push_back(event);
    if (file_.is_open()) file_ << FormatInputEvent(event) << '\n';
}

void InputScriptRecorder::Observe(const InputState& state, double seconds) {
    // Advanced first, so events carry the end time of their frame, as InputScriptPlayer::Feed
    // expects: with frames of 0.02, a touch seen in the first call is stamped 0.02 and replayed in
    // the first frame.
    time_ += seconds;
    const std::size_t before = script_.events.size();
    const auto& touches = state.allTouches();
    auto touchEvent = [this](InputEventKind kind, const Touch& touch) {
        InputEvent event;
        event.time = time_;
        event.kind = kind;
        event.finger = touch.fingerId;
        event.position = touch.position;
        return event;
    };
    // Replayed in this order before one frame: lifts, then where the cancelled fingers were
    // and the cancel, then moves, then new fingers (a lift or cancel frees an id first).
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Ended) Add(touchEvent(InputEventKind::Up, touch));
    }
    bool cancelled = false;
    for (const Touch& touch : touches) {
        if (touch.phase != TouchPhase::Cancelled) continue;
        // A cancel event holds no position, so a move first brings the finger to where it was. Two
        // cancelled fingers give two moves and one cancel.
        Add(touchEvent(InputEventKind::Move, touch));
        cancelled = true;
    }
    if (cancelled) Add(InputEvent{time_, InputEventKind::Cancel, 0, glm::vec2(0.0f), glm::vec3(0.0f), {}});
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Moved) Add(touchEvent(InputEventKind::Move, touch));
    }
    for (const Touch& touch : touches) {
        if (touch.phase == TouchPhase::Began) Add(touchEvent(InputEventKind::Down, touch));
    }
    // Readings are recorded only when they change, so a device held still adds no lines.
    if (state.gravity() != gravity_) {
        gravity_ = state.gravity();
        Add(InputEvent{time_, InputEventKind::Gravity, 0, glm::vec2(0.0f), gravity_, {}});
    }
    if (state.acceleration() != acceleration_) {
        acceleration_ = state.acceleration();
        Add(InputEvent{time_, InputEventKind::Acceleration, 0, glm::vec2(0.0f), acceleration_, {}});
    }
    if (!state.text().empty()) {
        InputEvent typed{time_, InputEventKind::Text, 0, glm::vec2(0.0f), glm::vec3(0.0f), {}};
        typed.text = state.text().substr(0, InputScript::kMaxTextBytes);
        Add(typed);
    }
    // Flushed only in frames that added events, so quiet frames cost no write and finished lines
    // don't wait in the stream's buffer.
    if (file_.is_open() && script_.events.size() != before) file_.flush();
}

}  // namespace luvora
