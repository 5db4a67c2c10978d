// Reading and writing input scripts, line by line, with the line of every fault.
#include "engine/input/InputScript.h"

#include "engine/CheckedJson.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace luvora {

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
    }
    return "?";
}

namespace {

using nlohmann::json;

std::optional<InputEventKind> KindNamed(const std::string& name) {
    for (InputEventKind kind :
         {InputEventKind::Down, InputEventKind::Move, InputEventKind::Up, InputEventKind::Cancel,
          InputEventKind::Gravity, InputEventKind::Acceleration}) {
        if (name == InputEventKindName(kind)) return kind;
    }
    return std::nullopt;
}

bool IsTouch(InputEventKind kind) {
    return kind == InputEventKind::Down || kind == InputEventKind::Move || kind == InputEventKind::Up;
}

bool FiniteNumber(const json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

/// Reads `count` numbers that fit a float from an array field; false when it is not one.
bool Numbers(const json& line, const char* field, std::size_t count, float* out) {
    const auto it = line.find(field);
    if (it == line.end() || !it->is_array() || it->size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<float> number = FiniteFloat((*it)[i]);
        if (!number) return false;
        out[i] = *number;
    }
    return true;
}

/// The fault of one parsed line, or nothing when `event` (or the clock) was filled in.
std::optional<std::string> ReadLine(const json& line, InputScript& script, bool& sawClock,
                                    double previousTime, std::optional<InputEvent>& event) {
    if (!line.is_object()) return "a line must be one JSON object";
    const auto kindField = line.find("kind");
    if (kindField == line.end() || !kindField->is_string()) return "missing \"kind\"";
    const std::string kindName = kindField->get<std::string>();

    if (kindName == "clock") {
        for (const auto& [key, value] : line.items()) {
            if (key != "kind" && key != "dt")
                return fmt::format("unknown field {} in a clock line", Quote(key));
        }
        const auto dt = line.find("dt");
        if (dt == line.end() || !FiniteNumber(*dt) || dt->get<double>() <= 0.0) {
            return "\"dt\" must be a positive number of seconds";
        }
        if (dt->get<double>() < InputScript::kMinFrameSeconds ||
            dt->get<double>() > InputScript::kMaxFrameSeconds) {
            return fmt::format("\"dt\" must be from {} to {} seconds", InputScript::kMinFrameSeconds,
                               InputScript::kMaxFrameSeconds);
        }
        if (sawClock) return "a second clock line";
        sawClock = true;
        script.frameSeconds = dt->get<double>();
        return std::nullopt;
    }

    const auto kind = KindNamed(kindName);
    if (!kind) return fmt::format("unknown kind {}", Quote(kindName));
    InputEvent parsed;
    parsed.kind = *kind;
    const bool touch = IsTouch(*kind);
    const bool reading = *kind == InputEventKind::Gravity || *kind == InputEventKind::Acceleration;
    for (const auto& [key, value] : line.items()) {
        const bool known = key == "t" || key == "kind" || (touch && (key == "finger" || key == "pos")) ||
                           (reading && key == "vector");
        if (!known) return fmt::format("unknown field {} for kind \"{}\"", Quote(key), kindName);
    }
    const auto t = line.find("t");
    if (t == line.end() || !FiniteNumber(*t) || t->get<double>() < 0.0)
        return "\"t\" must be seconds, 0 or more";
    if (t->get<double>() > InputScript::kMaxSeconds)
        return fmt::format("\"t\" must be at most {} seconds (a day)", InputScript::kMaxSeconds);
    parsed.time = t->get<double>();
    if (parsed.time < previousTime)
        return fmt::format("time {} is before the previous line's {}", parsed.time, previousTime);
    if (touch) {
        const auto finger = line.find("finger");
        if (finger == line.end() || !finger->is_number_integer() || finger->get<long long>() < 0 ||
            finger->get<long long>() >= InputScript::kMaxFingers) {
            return fmt::format("\"finger\" must be a whole number from 0 to {}",
                               InputScript::kMaxFingers - 1);
        }
        parsed.finger = finger->get<int>();
        float pos[2];
        if (!Numbers(line, "pos", 2, pos)) return "\"pos\" must be [x, y] in pixels";
        parsed.position = {pos[0], pos[1]};
    } else if (reading) {
        float v[3];
        if (!Numbers(line, "vector", 3, v)) return "\"vector\" must be [x, y, z]";
        parsed.vector = {v[0], v[1], v[2]};
    }
    event = parsed;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> InputScript::Parse(std::string_view text, const std::string& fileName,
                                              InputScript& out) {
    InputScript script;
    bool sawClock = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.find_first_not_of(" \t") == std::string_view::npos) continue;

        json line;
        if (auto problem = ParseCheckedJson(raw, line))
            return fmt::format("{}:{}: {}", fileName, lineNumber, *problem);
        std::optional<InputEvent> event;
        const double previous = script.events.empty() ? 0.0 : script.events.back().time;
        if (auto fault = ReadLine(line, script, sawClock, previous, event)) {
            return fmt::format("{}:{}: {}", fileName, lineNumber, *fault);
        }
        if (event) script.events.push_back(*event);
    }
    out = std::move(script);
    return std::nullopt;
}

std::optional<std::string> InputScript::Load(const std::string& path, InputScript& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fmt::format("{}: cannot open the input script", path);
    std::error_code error;
    if (std::filesystem::file_size(path, error) > kMaxBytes && !error)
        return fmt::format("{}: larger than {} bytes", path, kMaxBytes);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path, out);
}

std::string FormatInputClock(double frameSeconds) {
    return fmt::format(R"({{"kind":"clock","dt":{}}})", frameSeconds);
}

std::string FormatInputEvent(const InputEvent& event) {
    // Times, positions and readings are written in the shortest form that reads back to the
    // same double or float, so a recorded run replays exactly.
    const std::string head =
        fmt::format(R"({{"t":{},"kind":"{}")", event.time, InputEventKindName(event.kind));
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
        case InputEventKind::Cancel:
            break;
    }
    return head + "}";
}

std::string InputScript::ToText() const {
    std::string text;
    if (frameSeconds > 0.0) text += FormatInputClock(frameSeconds) + "\n";
    for (const InputEvent& event : events) text += FormatInputEvent(event) + "\n";
    return text;
}

}  // namespace luvora
