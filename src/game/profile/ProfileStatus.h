// The outcome of reading or converting a profile: the engine's status of outside data.
#pragma once

#include "common/Status.h"

namespace luvora {

/// Success, or failure with a one-line reason meant for the log or a tool's error output.
using ProfileStatus = Status;

}  // namespace luvora
