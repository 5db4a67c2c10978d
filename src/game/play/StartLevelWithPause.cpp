// The paused start.
#include "game/play/StartLevelWithPause.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace luvora {

// Has no fields to register; its one step stops game time at the start and leaves resuming to
// other code.
LUVORA_COMPONENT(StartLevelWithPause) {}

void StartLevelWithPause::Start() {
    Time::SetTimeScale(0.0f);
    Log::Info("Game started in paused state.");
}

}  // namespace luvora
