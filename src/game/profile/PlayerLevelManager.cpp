// Experience total, level curve and their change notification.
#include "game/profile/PlayerLevelManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/core/FirstInstance.h"
#include "game/profile/SaveManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace luvora {

LUVORA_COMPONENT(PlayerLevelManager) {
    type.Field("expMultiplier", &PlayerLevelManager::expMultiplier);
}

void PlayerLevelManager::Awake() {
    if (!ClaimFirstInstance(Instance, *this)) return;
    DontDestroyOnLoad(&gameObject());
    if (!(expMultiplier > 0.0f) || !std::isfinite(expMultiplier)) {
        Log::Warning("expMultiplier must be a positive number, not {}; using 100", expMultiplier);
        expMultiplier = 100.0f;
    }
    // Taking the total already here means every display's first frame sees the right level,
    // whichever of the scene's first-frame steps runs first.
    if (SaveManager::instance) TakeProfileTotal();
}

void PlayerLevelManager::Start() {
    if (!tookProfileTotal_) TakeProfileTotal();
}

void PlayerLevelManager::TakeProfileTotal() {
    totalExp_ = SaveManager::instance ? SaveManager::instance->exp : 0;
    tookProfileTotal_ = true;
    RecalculateLevel();
}

void PlayerLevelManager::AddExp(std::int32_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(totalExp_) + amount;
    totalExp_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    RecalculateLevel();
    if (SaveManager::instance) SaveManager::instance->exp = totalExp_;
    OnExpChanged.Raise();
}

void PlayerLevelManager::SyncFromSave() {
    if (SaveManager::instance) totalExp_ = SaveManager::instance->exp;
    tookProfileTotal_ = true;
    RecalculateLevel();
    OnExpChanged.Raise();
}

void PlayerLevelManager::RecalculateLevel() {
    const float root = std::sqrt(static_cast<float>(totalExp_) / expMultiplier);
    // A negative total has no real root; a tiny multiplier could give a root past the int range.
    currentLevel_ = !(root >= 0.0f) ? 0
                    : root >= 2147483520.0f  // the largest float below 2^31
                        ? std::numeric_limits<std::int32_t>::max()
                        : static_cast<std::int32_t>(std::floor(root));
    Log::Info("EXP={}, LEVEL={}", totalExp_, currentLevel_);
}

float PlayerLevelManager::GetExpForLevel(std::int32_t level) const {
    const float l = static_cast<float>(level);
    return expMultiplier * l * l;
}

}  // namespace luvora
