// The count animation.
#include "game/profile/RollingCounter.h"

#include "engine/Time.h"
#include "game/profile/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace luvora {

void RollingCounter::AnimateTo(std::int32_t targetValue) {
    StopCoroutine(countRoutine);
    countRoutine = StartCoroutine(CountAnimation(Displayed(), targetValue));
}

Routine RollingCounter::CountAnimation(std::int32_t from, std::int32_t to) {
    float elapsed = 0.0f;
    while (elapsed < countDuration) {
        elapsed += Time::deltaTime();
        const float progress = std::clamp(elapsed / countDuration, 0.0f, 1.0f);
        const float a = static_cast<float>(from);
        const float value = a + (static_cast<float>(to) - a) * progress;
        // nearbyint rounds halves to even in the default rounding mode. The float may lie just
        // outside the 32-bit range near its ends (2^31 is the float nearest INT32_MAX).
        const double rounded =
            std::clamp(static_cast<double>(std::nearbyint(value)), -2147483648.0, 2147483647.0);
        Displayed() = static_cast<std::int32_t>(rounded);
        Show(FormatNumber(Displayed()));
        co_await NextFrame();
    }
    Displayed() = to;
    Show(FormatNumber(to));
}

std::string RollingCounter::FormatNumber(std::int32_t value) {
    return luvora::FormatNumber(value);
}

}  // namespace luvora
