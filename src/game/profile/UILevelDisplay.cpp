// The level display and its intro.
#include "game/profile/UILevelDisplay.h"

#include "engine/Time.h"
#include "engine/TypeRegistry.h"
#include "game/profile/NumberFormat.h"
#include "game/profile/PlayerLevelManager.h"

#include <algorithm>

namespace luvora {

// Start shows level 1 with an empty bar, launches the intro coroutine and subscribes UpdateUI to
// the manager's experience event. While isIntroAnimating is true, UpdateUI returns at once; the
// intro clears the flag as its last step, and later events redraw bar and label. Both paths take
// the fill from CalculateSliderValue and write through SetBar and SetLabel, which skip a missing
// widget.
LUVORA_COMPONENT(UILevelDisplay) {
    type.Field("levelText", &UILevelDisplay::levelText)
        .Field("expSlider", &UILevelDisplay::expSlider)
        .Field("fillDuration", &UILevelDisplay::fillDuration)
        .Field("levelStepDelay", &UILevelDisplay::levelStepDelay)
        .Operation("UpdateUI", &UILevelDisplay::UpdateUI);
}

void UILevelDisplay::Start() {
    SetBar(0.0f);
    SetLabel(1);
    StartCoroutine(IntroAnimation());
    if (PlayerLevelManager* manager = PlayerLevelManager::Instance.Get()) {
        subscription_ = manager->OnExpChanged.Subscribe([this] { UpdateUI(); });
    }
}

void UILevelDisplay::OnDestroy() {
    // The handler captures `this`, so it must be removed before the object goes. An id of 0 means
    // Start found no manager to subscribe to.
    if (PlayerLevelManager* manager = PlayerLevelManager::Instance.Get(); manager && subscription_ != 0) {
        manager->OnExpChanged.Unsubscribe(subscription_);
    }
    subscription_ = 0;
}

void UILevelDisplay::UpdateUI() {
    if (isIntroAnimating) return;
    PlayerLevelManager* manager = PlayerLevelManager::Instance.Get();
    SetBar(CalculateSliderValue());
    SetLabel(manager ? manager->CurrentLevel() : 1);
}

Routine UILevelDisplay::IntroAnimation() {
    isIntroAnimating = true;
    PlayerLevelManager* manager = PlayerLevelManager::Instance.Get();
    const std::int32_t target = std::max(manager ? manager->CurrentLevel() : 0, 1);
    for (std::int32_t level = 1; level <= target; ++level) {
        SetLabel(level);
        co_await WaitForSeconds(levelStepDelay);
    }
    const float fill = CalculateSliderValue();  // taken now: it may have changed during the count
    float elapsed = 0.0f;
    // A fillDuration of 0 or less skips the loop, and the SetBar after it sets the final value.
    // With 1.5 s, the bar stands at half of `fill` after 0.75 s.
    while (elapsed < fillDuration) {
        elapsed += Time::deltaTime();
        SetBar(fill * std::clamp(elapsed / fillDuration, 0.0f, 1.0f));
        if (elapsed < fillDuration) co_await NextFrame();
    }
    SetBar(fill);
    isIntroAnimating = false;
}

float UILevelDisplay::CalculateSliderValue() const {
    const PlayerLevelManager* manager = PlayerLevelManager::Instance.Get();
    if (!manager) return 0.0f;
    const float level = static_cast<float>(manager->CurrentLevel());
    const float m = manager->expMultiplier;
    // Level n starts at m * n * n. With m = 100, level 2 spans 400 to 900, so a total of 650 gives
    // 250 / 500 = 0.5; at level 1 a total of 50 gives -50 / 300, shown as 0.
    const float start = m * level * level;
    const float next = m * (level + 1.0f) * (level + 1.0f);
    const float progress = (static_cast<float>(manager->TotalExp()) - start) / (next - start);
    return progress >= 0.0f ? std::min(progress, 1.0f) : 0.0f;  // NaN (a level past float range) as 0
}

std::string UILevelDisplay::FormatNumber(std::int32_t value) {
    // Without the qualifier the member would call itself without end.
    return luvora::FormatNumber(value);
}

void UILevelDisplay::SetBar(float value) {
    if (expSlider) expSlider->SetValue(value);
}

void UILevelDisplay::SetLabel(std::int32_t level) {
    if (levelText) levelText->text = FormatNumber(level);
}

}  // namespace luvora
