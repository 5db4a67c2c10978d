// The coin wallet.
#include "game/profile/CoinManager.h"

#include "engine/Engine.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"
#include "game/profile/SaveManager.h"

#include <algorithm>
#include <limits>

namespace luvora {

// Keeps no balance of its own: the profile holds the coins, and displayedCoin is only what the
// labels show. Adding and removing both pass through ChangeBalance, which clamps, saves and then
// starts the roll towards the new balance.
LUVORA_COMPONENT(CoinManager) {
    type.Field("CoinText", &CoinManager::CoinText)
        .Field("countDuration", &CoinManager::countDuration)
        .Operation("AddCoin", &CoinManager::AddCoin)
        .Operation("RemoveCoin", &CoinManager::RemoveCoin);
}

void CoinManager::Awake() {
    if (!ClaimFirstInstance(instance, *this)) return;
}

void CoinManager::Start() {
    // Starting from 0 makes the labels roll up to the balance each time the component starts.
    displayedCoin = 0;
    UpdateTextImmediate(0);
    AnimateTo(GetCurrentCoin());
}

std::int32_t CoinManager::GetCurrentCoin() const {
    return SaveManager::instance ? SaveManager::instance->CurrentCoin : 0;
}

void CoinManager::ChangeBalance(std::int64_t delta) {
    SaveManager* profile = SaveManager::instance.Get();
    // Without a profile the change is dropped, and the labels stay as they are.
    if (!profile) return;
    // Coins never wrap around: a huge reward stops at the largest balance.
    profile->CurrentCoin = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(profile->CurrentCoin + delta, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    profile->Save();
    AnimateTo(profile->CurrentCoin);
}

void CoinManager::AddCoin(std::int32_t coinToAdd) {
    ChangeBalance(coinToAdd);
}

void CoinManager::RemoveCoin(std::int32_t coinToRemove) {
    // Widened before negating, because the smallest 32-bit value has no positive counterpart in 32
    // bits.
    ChangeBalance(-static_cast<std::int64_t>(coinToRemove));
}

bool CoinManager::CheckIfUserHasCoinToBuy(std::int32_t itemCost) const {
    return GetCurrentCoin() >= itemCost;
}

void CoinManager::UpdateTextImmediate(std::int32_t value) {
    Show(FormatNumber(value));
}

void CoinManager::Show(const std::string& text) {
    // The text arrives already formatted, so several labels cost one formatting; empty entries are
    // skipped.
    for (const Ref<Text>& label : CoinText) {
        if (label) label->text = text;
    }
}

}  // namespace luvora
