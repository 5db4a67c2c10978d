// A level display: the player's level as a number and the progress to the next level as a bar.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace luvora {

/// On its first frame counts the level up from 1 and then fills the bar; after that intro every
/// experience change refreshes it at once. Without a live PlayerLevelManager it shows level 1
/// and an empty bar.
class UILevelDisplay : public Component {
public:
    Ref<Text> levelText;           ///< shows the level number; may be none
    Ref<Slider> expSlider;         ///< progress within the level, spanning 0..1; may be none
    float fillDuration = 1.5f;     ///< seconds of game time the intro takes to fill the bar; default 1.5
    float levelStepDelay = 0.15f;  ///< seconds of game time each number shows in the intro; default 0.15
    bool isIntroAnimating = true;  ///< while true, change notifications are ignored

    /// Sets bar and label from the manager; ignored during the intro.
    void UpdateUI();
    /// The intro: label 1, 2, ... up to the level (at least 1), one per levelStepDelay, then the
    /// bar fills to the progress over fillDuration.
    Routine IntroAnimation();
    /// Progress within the current level, 0..1; 0 without a manager.
    float CalculateSliderValue() const;
    /// The compact number format (999, 1.5k, 2M).
    static std::string FormatNumber(std::int32_t value);

    void Start() override;
    void OnDestroy() override;

private:
    void SetBar(float value);
    void SetLabel(std::int32_t level);

    SubscriptionId subscription_ = 0;
};

}  // namespace luvora
