// The handle game code keeps for one scale, move, punch or value tween.
#pragma once

#include "engine/tween/TweenHandle.h"

namespace luvora {

/// A handle to one tween. Default-constructed handles name no tween and ignore every call.
class Tween : public TweenHandle<Tween> {
public:
    using TweenHandle::TweenHandle;
};

}  // namespace luvora
