// Writes what a player does to the input as a script that replays it.
#pragma once

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

#include <fstream>
#include <string>

namespace luvora {

/// Watches an InputState after each frame has started and notes the finger and tilt changes
/// of that frame. Fed back through InputScriptPlayer on the same frame clock, the notes give
/// the same touches, phases and readings in every frame.
class InputScriptRecorder {
public:
    /// Records on frames of `frameSeconds` (stated in the script's clock line; 0 = unstated).
    explicit InputScriptRecorder(double frameSeconds = 0.0);

    /// Also writes every line to the file at `path` as it is recorded; the reason otherwise.
    Status Open(const std::string& path);
    /// Notes the frame of `seconds` that `state` has just begun (call after BeginFrame).
    void Observe(const InputState& state, double seconds);

    const InputScript& script() const { return script_; }

private:
    void Add(const InputEvent& event);

    InputScript script_;
    std::ofstream file_;
    double time_ = 0.0;
    glm::vec3 gravity_{0.0f, 0.0f, -1.0f};  // the readings an untouched state starts with
    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};
};

}  // namespace luvora
