// Recorded input as a script: timed touches and tilts, one JSON object a line.
#pragma once

#include "common/Status.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace luvora {

/// What one line of a script does to the input.
enum class InputEventKind {
    Down,          ///< "down": a finger goes down at `position`
    Move,          ///< "move": a finger that is down moves to `position`
    Up,            ///< "up": a finger is lifted at `position`
    Cancel,        ///< "cancel": the system takes every finger away
    Gravity,       ///< "gravity": the gyroscope's gravity becomes `vector` (device axes, g)
    Acceleration,  ///< "acceleration": the accelerometer reads `vector` (device axes, g)
    Text,          ///< "text": `text` is typed (UTF-8) into the text field being edited
};

const char* InputEventKindName(InputEventKind kind);

/// One timed input event. `time` is seconds on the frame clock since the script started,
/// unscaled, so that a paused game still receives the touch that resumes it.
struct InputEvent {
    double time = 0.0;
    InputEventKind kind = InputEventKind::Down;
    int finger = 0;            ///< touches only
    glm::vec2 position{0.0f};  ///< down, move, up: pixels, y up
    glm::vec3 vector{0.0f};    ///< gravity, acceleration
    std::string text;          ///< text: what is typed

    bool operator==(const InputEvent&) const = default;
};

/// A whole script. Lines look like
///   {"kind":"clock","dt":0.016667}
///   {"t":0.5,"kind":"down","finger":0,"pos":[640,360]}
///   {"t":0.9,"kind":"gravity","vector":[0.2,0,-0.98]}
///   {"t":1.5,"kind":"text","text":"Ada"}
/// Times never go backwards; blank lines are skipped; unknown fields are refused.
struct InputScript {
    static constexpr int kMaxFingers = 32;
    static constexpr double kMaxSeconds = 86400.0;        ///< latest event time: a day
    static constexpr double kMinFrameSeconds = 0.0001;    ///< the clock's shortest frame
    static constexpr double kMaxFrameSeconds = 1.0;       ///< and its longest
    static constexpr std::size_t kMaxBytes = 256u << 20;  ///< largest script file
    static constexpr std::size_t kMaxTextBytes = 1024;    ///< longest text of one line

    double frameSeconds = 0.0;  ///< the fixed frame time it was recorded on; 0 = not stated
    std::vector<InputEvent> events;

    /// Reads a script; on a bad line the reason reads "<fileName>:<line>: <what is wrong>".
    /// A refused script leaves `out` as it was.
    static Status Parse(std::string_view text, const std::string& fileName, InputScript& out);
    /// Reads the script file at `path`; the reason names the file (and line) otherwise.
    static Status Load(const std::string& path, InputScript& out);

    /// The script as text that Parse reads back to the same script.
    std::string ToText() const;
    /// Seconds of the last event (0 for an empty script).
    double duration() const { return events.empty() ? 0.0 : events.back().time; }
};

/// One event as a script line, without the newline.
std::string FormatInputEvent(const InputEvent& event);
/// The clock line of a script recorded on frames of `frameSeconds`.
std::string FormatInputClock(double frameSeconds);

}  // namespace luvora
