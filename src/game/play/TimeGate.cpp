// Bobbing gates.
#include "game/play/TimeGate.h"

#include "engine/Transform.h"
#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"

namespace luvora {

// Records the starting position and hands the whole motion to one endless yoyo tween, so no
// per-frame code is needed here.
LUVORA_COMPONENT(TimeGate) {
    type.Field("amplitude", &TimeGate::amplitude)
        .Field("speed", &TimeGate::speed)
        .Field("startDelay", &TimeGate::startDelay);
}

void TimeGate::Start() {
    startPos = transform().position();
    // The target is an absolute height: starting at 2 with the default amplitude, the gate rises
    // to 3.8.
    Tweens::MoveY(transform(), startPos.y + amplitude, speed)
        .SetEase(Ease::InOutSine)
        .SetLoops(kInfiniteLoops, LoopType::Yoyo)
        .SetDelay(startDelay);
}

}  // namespace luvora
