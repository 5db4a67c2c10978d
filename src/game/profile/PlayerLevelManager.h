// The player's experience total and the level it gives on a square-root curve.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

#include <cstdint>

namespace luvora {

/// Keeps the experience total, mirrors it into the profile's `exp` and raises OnExpChanged. Level
/// L begins at expMultiplier x L^2 points. The first one created registers as `Instance` and
/// survives scene changes; later ones destroy their object on creation.
class PlayerLevelManager : public Component {
public:
    /// The live manager, or none.
    static inline thread_local Ref<PlayerLevelManager> Instance;

    /// Points for level L are expMultiplier x L^2; default 100. Must be positive: another value
    /// is logged and replaced by 100 when the manager is created.
    float expMultiplier = 100.0f;
    /// Raised after the total or the level may have changed (AddExp, SyncFromSave).
    Event<> OnExpChanged;

    /// Total experience points; default 0.
    std::int32_t TotalExp() const { return totalExp_; }
    /// The level of TotalExp(): floor(sqrt(total / expMultiplier)) in 32-bit float; 0 for a
    /// negative total (a damaged or hand-edited profile).
    std::int32_t CurrentLevel() const { return currentLevel_; }

    /// Adds `amount` (saturating at the 32-bit limits), updates the level, copies the total into
    /// the profile's `exp` and raises OnExpChanged. Does not save: the caller does.
    void AddExp(std::int32_t amount);
    /// Takes the total from the profile's `exp`, updates the level, raises OnExpChanged.
    void SyncFromSave();
    /// Derives CurrentLevel from TotalExp and logs "EXP=<total>, LEVEL=<level>".
    void RecalculateLevel();
    /// The total at which `level` begins: expMultiplier x level x level, in 32-bit float.
    float GetExpForLevel(std::int32_t level) const;

    void Awake() override;
    void Start() override;

private:
    /// Takes the profile's total without telling listeners (creation and first frame).
    void TakeProfileTotal();

    std::int32_t totalExp_ = 0;
    std::int32_t currentLevel_ = 0;
    bool tookProfileTotal_ = false;
};

}  // namespace luvora
