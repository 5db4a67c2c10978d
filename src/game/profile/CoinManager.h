// The coin wallet: the only way coins change, and the labels that roll to the balance.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/profile/RollingCounter.h"

#include <cstdint>
#include <vector>

namespace luvora {

/// Changes the profile's CurrentCoin, saves it and rolls every coin label to the new balance.
/// One per scene that shows coins; a second live one destroys its object on creation.
class CoinManager : public RollingCounter {
public:
    /// The live wallet of the current scene, or none.
    static inline thread_local Ref<CoinManager> instance;

    std::vector<Ref<Text>> CoinText;  ///< every label showing the balance; entries may be none
    std::int32_t displayedCoin = 0;   ///< the value the labels show now

    /// The profile's CurrentCoin (0 without a profile).
    std::int32_t GetCurrentCoin() const;
    /// Adds `coinToAdd` (saturating at the 32-bit limits), saves, then rolls to the balance.
    void AddCoin(std::int32_t coinToAdd);
    /// Subtracts `coinToRemove` (saturating), saves, then rolls. Does not check the balance:
    /// callers ask CheckIfUserHasCoinToBuy first.
    void RemoveCoin(std::int32_t coinToRemove);
    /// CurrentCoin >= itemCost.
    bool CheckIfUserHasCoinToBuy(std::int32_t itemCost) const;
    /// Formats `value` once and puts the text on every present label.
    void UpdateTextImmediate(std::int32_t value);

    void Awake() override;
    void Start() override;

protected:
    std::int32_t& Displayed() override { return displayedCoin; }
    void Show(const std::string& text) override;

private:
    void ChangeBalance(std::int64_t delta);
};

}  // namespace luvora
