// The countdown bar's number, exclusive mark and assist badge.
#include "game/play/CountdownDisplay.h"

#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace luvora {

LUVORA_COMPONENT(CountdownDisplay) {
    type.Field("SecondsText", &CountdownDisplay::SecondsText)
        .Field("ExclusiveMark", &CountdownDisplay::ExclusiveMark)
        .Field("AssistMark", &CountdownDisplay::AssistMark);
}

std::optional<float> CountdownDisplay::MarkFraction(float limit, float exclusive, bool assisted) {
    // The negated comparisons also reject NaN. A limit of 60 with an exclusive time of 20 gives
    // (60 - 20) / 60, about 0.67; an exclusive time of 60 or more would put the mark at or beyond
    // the empty end, so it gives nothing.
    if (assisted || !(limit > 0.0f) || !(exclusive > 0.0f) || exclusive >= limit) return std::nullopt;
    return (limit - exclusive) / limit;
}

void CountdownDisplay::LateUpdate() {
    const TImeManager* timer = TImeManager::instance.Get();
    if (!timer || timer->IsMainMenu) return;
    if (Text* label = SecondsText.Get()) {
        // Clamping comes before rounding, so an overrun timer shows 0: 12.3 becomes 13, 0.2
        // becomes 1 and -0.4 becomes 0.
        const int seconds = static_cast<int>(std::ceil(std::max(timer->RemainingTimer, 0.0f)));
        // shownSeconds_ starts at -1, which the clamped count can never equal, so the first pass
        // always writes the label.
        if (seconds != shownSeconds_) label->text = std::to_string(seconds);
        shownSeconds_ = seconds;
    }
    if (GameObject* badge = AssistMark.Get(); badge && badge->activeSelf() != timer->AssistActive) {
        badge->SetActive(timer->AssistActive);
    }
    if (RectTransform* mark = ExclusiveMark.Get()) {
        const Slider* bar = timer->TimeSlider.Get();
        const LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
        const std::optional<float> at =
            bar && outcome
                ? MarkFraction(bar->maxValue(), outcome->ExclusiveWinTImeInSec, timer->AssistActive)
                : std::nullopt;
        GameObject& object = mark->gameObject();
        // With no slider or no outcome object the position is also empty, so the mark is hidden
        // rather than left at an old place.
        if (object.activeSelf() != at.has_value()) object.SetActive(at.has_value());
        if (at) {
            // Both anchors take the same x, so the line moves along the bar without being
            // stretched across it.
            mark->anchorMin.x = *at;
            mark->anchorMax.x = *at;
        }
    }
}

}  // namespace luvora
