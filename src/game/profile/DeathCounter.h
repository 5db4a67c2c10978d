// The death counter label: rolls to the profile's DeathCount on its first frame.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/profile/RollingCounter.h"

#include <cstdint>

namespace luvora {

/// Shows the profile's DeathCount; without a label it does nothing.
class DeathCounter : public RollingCounter {
public:
    Ref<Text> DeathCountText;         ///< the label; may be none
    std::int32_t displayedDeath = 0;  ///< the value the label shows now

    void Start() override;

protected:
    std::int32_t& Displayed() override { return displayedDeath; }
    void Show(const std::string& text) override;
};

}  // namespace luvora
