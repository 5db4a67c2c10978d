// The recipes of every sound the game ships, by file name.
#pragma once

#include "Dsp.h"

#include <string>
#include <vector>

namespace synth {

/// One sound file: its name under assets/sounds (with extension), samples, and whether it loops.
struct Sound {
    std::string file;
    Buffer samples;
    bool loops = false;
};

/// Every sound, made afresh; the same build always makes the same samples.
std::vector<Sound> AllSounds();

}  // namespace synth
