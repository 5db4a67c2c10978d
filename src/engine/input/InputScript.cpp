// Reading and writing input scripts, line by line, with the line of every fault.
#include "engine/input/InputScript.h"

#include "engine/CheckedJson.h"
#include "engine/Entry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>

namespace luvora {

// Translates input scripts between JSON lines and InputEvent lists, in both directions. Load reads
// a file whole and hands the text to Parse, which cuts it into lines and passes each through
// ReadLine, where a line becomes either one event or the script's frame time. ToText goes the
// other way through FormatInputClock and FormatInputEvent. Both directions share the kind names
// returned here, so changing one makes scripts already written with it unreadable.
const char* InputEventKindName(InputEventKind kind) {
    switch (kind) {
        case InputEventKind::Down:
            return "down";
        case InputEventKind::Move:
            return "move";
        case InputEventKind::Up:
            return "up";
        case InputEventKind::Cancel:
            return "cancel";
        case InputEventKind::Gravity:
            return "gravity";
        case InputEventKind::Acceleration:
            return "acceleration";
        case InputEventKind::Text:
            return "text";
    }
    return "?";
}

namespace {

using nlohmann::json;

// Searches by the names the writer uses, so reading and writing cannot drift apart. A new kind
// must also join this list, or its lines would be written but refused as unknown on reading.
std::optional<InputEventKind> KindNamed(const std::string& name) {
    for (InputEventKind kind :
         {InputEventKind::Down, InputEventKind::Move, InputEventKind::Up, InputEventKind::Cancel,
          InputEventKind::Gravity, InputEventKind::Acceleration, InputEventKind::Text}) {
        if (name == InputEventKindName(kind)) return kind;
    }
    return std::nullopt;
}

// Cancel is left out because it takes away all fingers at once and so carries neither finger nor
// position.
bool IsTouch(InputEventKind kind) {
    return kind == InputEventKind::Down || kind == InputEventKind::Move || kind == InputEventKind::Up;
}

/// Reads one parsed line into `event` (or the clock); a failure is the line's fault.
Status ReadLine(const Entry& line, InputScript& script, bool& sawClock, double previousTime,
                std::optional<InputEvent>& event) {
    if (!line.IsObject()) return Status::Failure("a line must be one JSON object");
    const json* kindField = line.Find("kind");
    if (!kindField || !kindField->is_string()) return Status::Failure("missing \"kind\"");
    const std::string kindName = kindField->get<std::string>();

    if (kindName == "clock") {
        // The clock line has no time of its own, so even a "t" is refused here.
        if (const auto key = line.FirstUnknownKey({"kind", "dt"}))
            return Status::Failure(fmt::format("unknown field {} in a clock line", Quote(*key)));
        const std::optional<double> dt = line.FiniteNumber("dt");
        if (!dt || *dt <= 0.0) return Status::Failure("\"dt\" must be a positive number of seconds");
        // A positive value can still fail: 0.00005 passes the check above but is below the
        // shortest frame of 0.0001.
        if (*dt < InputScript::kMinFrameSeconds || *dt > InputScript::kMaxFrameSeconds) {
            return Status::Failure(fmt::format("\"dt\" must be from {} to {} seconds",
                                               InputScript::kMinFrameSeconds, InputScript::kMaxFrameSeconds));
        }
        // The clock may stand on any line, not just the first, but only once. It returns with
        // `event` still empty, which tells Parse there is nothing to append.
        if (sawClock) return Status::Failure("a second clock line");
        sawClock = true;
        script.frameSeconds = *dt;
        return Status::Ok();
    }

    const auto kind = KindNamed(kindName);
    if (!kind) return Status::Failure(fmt::format("unknown kind {}", Quote(kindName)));
    InputEvent parsed;
    parsed.kind = *kind;
    const bool touch = IsTouch(*kind);
    const bool reading = *kind == InputEventKind::Gravity || *kind == InputEventKind::Acceleration;
    const bool typing = *kind == InputEventKind::Text;
    static constexpr std::array<const char*, 4> kTouchFields{"t", "kind", "finger", "pos"};
    static constexpr std::array<const char*, 3> kReadingFields{"t", "kind", "vector"};
    static constexpr std::array<const char*, 3> kTextFields{"t", "kind", "text"};
    static constexpr std::array<const char*, 2> kCancelFields{"t", "kind"};
    // The arrays differ in length and so in type; each branch is turned into a span to give the
    // conditional one common type.
    const std::span<const char* const> fields = touch     ? std::span<const char* const>(kTouchFields)
                                                : reading ? std::span<const char* const>(kReadingFields)
                                                : typing  ? std::span<const char* const>(kTextFields)
                                                          : std::span<const char* const>(kCancelFields);
    if (const auto key = line.FirstUnknownKey(fields))
        return Status::Failure(fmt::format("unknown field {} for kind \"{}\"", Quote(*key), kindName));
    const std::optional<double> t = line.FiniteNumber("t");
    if (!t || *t < 0.0) return Status::Failure("\"t\" must be seconds, 0 or more");
    if (*t > InputScript::kMaxSeconds)
        return Status::Failure(
            fmt::format("\"t\" must be at most {} seconds (a day)", InputScript::kMaxSeconds));
    parsed.time = *t;
    // Equal times pass, so several events can share a frame: after 0.5, another 0.5 is accepted
    // and 0.4 is refused.
    if (parsed.time < previousTime)
        return Status::Failure(
            fmt::format("time {} is before the previous line's {}", parsed.time, previousTime));
    if (touch) {
        int finger = 0;
        if (!line.Integer("finger", finger, true, 0, InputScript::kMaxFingers - 1)) {
            return Status::Failure(
                fmt::format("\"finger\" must be a whole number from 0 to {}", InputScript::kMaxFingers - 1));
        }
        parsed.finger = finger;
        float pos[2];
        if (!line.Floats("pos", pos)) return Status::Failure("\"pos\" must be [x, y] in pixels");
        parsed.position = {pos[0], pos[1]};
    } else if (reading) {
        float v[3];
        if (!line.Floats("vector", v)) return Status::Failure("\"vector\" must be [x, y, z]");
        parsed.vector = {v[0], v[1], v[2]};
    } else if (typing) {
        const json* text = line.Find("text");
        if (!text || !text->is_string() || text->get<std::string>().empty())
            return Status::Failure("\"text\" must be the typed text");
        parsed.text = text->get<std::string>();
        // The limit counts bytes, not characters: a letter that takes two bytes in UTF-8 fits 512
        // times into 1024.
        if (parsed.text.size() > InputScript::kMaxTextBytes)
            return Status::Failure(
                fmt::format("\"text\" must be at most {} bytes", InputScript::kMaxTextBytes));
    }
    // Set only once every check has passed, so a refused line never hands over a half-filled
    // event.
    event = parsed;
    return Status::Ok();
}

}  // namespace

Status InputScript::Parse(std::string_view text, const std::string& fileName, InputScript& out) {
    InputScript script;
    bool sawClock = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // Steps over the newline. For a last line without one, `end` is the text size and `start`
        // lands past it, which ends the loop: "a\nb" has size 3, and `start` goes 0, 2, 4.
        start = end + 1;
        // Counted before blank lines are skipped, so reported numbers match those in a text
        // editor.
        ++lineNumber;
        // Lets scripts with Windows line endings through; the file is opened in binary, so the
        // carriage return can still be there.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.find_first_not_of(" \t") == std::string_view::npos) continue;

        json line;
        if (Status s = ParseCheckedJson(raw, line); !s)
            return Status::Failure(fmt::format("{}:{}: {}", fileName, lineNumber, s.Reason()));
        std::optional<InputEvent> event;
        // Taken from the last stored event, so clock and blank lines between two events don't
        // affect the order check.
        const double previous = script.events.empty() ? 0.0 : script.events.back().time;
        if (Status fault = ReadLine(Entry(line, "", "line"), script, sawClock, previous, event); !fault) {
            return Status::Failure(fmt::format("{}:{}: {}", fileName, lineNumber, fault.Reason()));
        }
        if (event) script.events.push_back(*event);
    }
    out = std::move(script);
    return Status::Ok();
}

Status InputScript::Load(const std::string& path, InputScript& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Status::Failure(fmt::format("{}: cannot open the input script", path));
    std::error_code error;
    // file_size runs first and fills `error`. On failure it returns the largest possible value,
    // which would look like an oversized file, so the size only counts when there was no error.
    if (std::filesystem::file_size(path, error) > kMaxBytes && !error)
        return Status::Failure(fmt::format("{}: larger than {} bytes", path, kMaxBytes));
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, out);
}

std::string FormatInputClock(double frameSeconds) {
    // Doubled braces are literal ones in a fmt pattern; a frame of 0.02 gives
    // {"kind":"clock","dt":0.02}.
    return fmt::format(R"({{"kind":"clock","dt":{}}})", frameSeconds);
}

std::string FormatInputEvent(const InputEvent& event) {
    // Times, positions and readings are written in the shortest form that reads back to the
    // same double or float, so a recorded run replays exactly.
    const std::string head =
        fmt::format(R"({{"t":{},"kind":"{}")", event.time, InputEventKindName(event.kind));
    // `head` leaves its JSON object open, and each path below must close it. A lift at 0.5 becomes
    // {"t":0.5,"kind":"up","finger":0,"pos":[640,360]}.
    switch (event.kind) {
        case InputEventKind::Down:
        case InputEventKind::Move:
        case InputEventKind::Up:
            return fmt::format(R"({},"finger":{},"pos":[{},{}]}})", head, event.finger, event.position.x,
                               event.position.y);
        case InputEventKind::Gravity:
        case InputEventKind::Acceleration:
            return fmt::format(R"({},"vector":[{},{},{}]}})", head, event.vector.x, event.vector.y,
                               event.vector.z);
        case InputEventKind::Text:
            // Dumping as JSON escapes quotes and newlines, which keeps the event on a single line.
            // With the replace handler, invalid UTF-8 becomes a replacement character instead of
            // throwing.
            return fmt::format(R"({},"text":{}}})", head,
                               json(event.text).dump(-1, ' ', false, json::error_handler_t::replace));
        case InputEventKind::Cancel:
            break;
    }
    return head + "}";
}

std::string InputScript::ToText() const {
    std::string text;
    // A frame time of 0 means not stated, and Parse refuses a "dt" of 0, so the line is left out.
    if (frameSeconds > 0.0) text += FormatInputClock(frameSeconds) + "\n";
    for (const InputEvent& event : events) text += FormatInputEvent(event) + "\n";
    return text;
}

}  // namespace luvora
