// The process-wide screen state.
#include "engine/render/Screen.h"

namespace luvora {

ScreenState& Screen::State() {
    static ScreenState state;
    return state;
}

}  // namespace luvora
