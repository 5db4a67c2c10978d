// The start that most managers share: the first live instance keeps the class-wide reference.
#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace luvora {

/// Makes `self` the instance in `slot` unless another live instance holds it already; then the
/// newcomer's object is destroyed (at the end of the frame) and the result is false, so the
/// caller's Awake stops there. Managers whose newest instance takes over do not use it.
template <typename Slot, typename Manager>
[[nodiscard]] bool ClaimFirstInstance(Slot& slot, Manager& self) {
    if (slot && slot.Get() != &self) {
        Destroy(&self.gameObject());
        return false;
    }
    slot = &self;
    return true;
}

}  // namespace luvora
