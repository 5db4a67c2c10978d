// The screen state of the calling thread's engine.
#include "engine/render/Screen.h"

namespace luvora {

ScreenState& Screen::State() {
    thread_local ScreenState state;
    return state;
}

}  // namespace luvora
