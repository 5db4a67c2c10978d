// Runs every tween of one engine.
#include "engine/tween/TweenManager.h"

namespace luvora {

void TweenManager::Update(double, double) {}

}  // namespace luvora
