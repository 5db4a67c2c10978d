// The current input state behind the static Input facade.
#include "engine/input/Input.h"

#include "engine/Assert.h"

namespace luvora {

namespace {
// Per thread: the input of the engine running on it.
thread_local InputState* t_installed = nullptr;
InputState& Fallback() {
    thread_local InputState state;
    return state;
}
}  // namespace

InputState& Input::State() { return t_installed ? *t_installed : Fallback(); }

InputState* Input::SetState(InputState* state) {
    InputState* previous = t_installed;
    t_installed = state;
    return previous;
}

Touch Input::GetTouch(int index) {
    const auto& all = State().touches();
    LUVORA_ASSERT(index >= 0 && static_cast<std::size_t>(index) < all.size(), "GetTouch index out of range");
    return all[static_cast<std::size_t>(index)];
}

glm::vec3 Input::gyroGravity() { return State().gyroEnabled ? State().gravity() : glm::vec3(0.0f); }

}  // namespace luvora
