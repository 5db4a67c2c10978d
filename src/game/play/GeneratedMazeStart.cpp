/*
 * Activates the leading children of the object it sits on, up to the ball count in the freshly
 * loaded profile. When that count is capped, an endless outcome gets the real number too, as it
 * would otherwise wait for balls that are not there.
 */
#include "game/play/GeneratedMazeStart.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"
#include "game/play/LevelCompleteManager.h"
#include "game/profile/SaveManager.h"

#include <algorithm>
#include <cstdint>

namespace luvora {

LUVORA_COMPONENT(GeneratedMazeStart) {
    type.Field("MazeCode", &GeneratedMazeStart::MazeCode);
}

void GeneratedMazeStart::Start() {
    std::int32_t balls = 1;
    if (SaveManager* profile = SaveManager::instance.Get()) {
        profile->Load();
        balls = profile->EndlessLevel_BallsSelectedNumber;
    }
    Transform& parent = transform();
    const auto available = static_cast<std::int32_t>(parent.childCount());
    if (balls > available) {
        Log::Warning("GeneratedMazeStart: {} balls chosen but the maze has {}; all of them are used.", balls,
                     available);
        balls = available;
        if (LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
            outcome && outcome->IsEndlessLevel)
            outcome->TotalBall = balls;
    }
    // Without a profile the count is still 1, so one ball is switched on if the maze has one. A
    // negative count is raised to zero and activates nothing.
    for (std::int32_t i = 0; i < std::max<std::int32_t>(balls, 0); ++i)
        parent.GetChild(i)->gameObject().SetActive(true);
}

}  // namespace luvora
