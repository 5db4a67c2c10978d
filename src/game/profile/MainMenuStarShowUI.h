// The main menu's star count: levels won with an exclusive win, rolled up on the first frame.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/profile/RollingCounter.h"

#include <cstdint>

namespace luvora {

/// Shows the number of entries of the profile's ExclusiveWinLevels.
class MainMenuStarShowUI : public RollingCounter {
public:
    Ref<Text> starText;               ///< the label; may be none
    std::int32_t displayedStars = 0;  ///< the value the label shows now

    void Start() override;

protected:
    std::int32_t& Displayed() override { return displayedStars; }
    void Show(const std::string& text) override;
};

}  // namespace luvora
