// Switching on the endless level's chosen shape and balls.
#include "game/play/Endless_LevelGenerate.h"

#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "game/play/LevelCompleteManager.h"
#include "game/profile/SaveManager.h"

#include <cstdint>

namespace luvora {

LUVORA_COMPONENT(Endless_LevelGenerate) {
    type.Field("TypesOfMazeBall", &Endless_LevelGenerate::TypesOfMazeBall);
}

void Endless_LevelGenerate::Start() {
    SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;
    // Must come before the two selections are read below, or they would be taken from whatever the
    // profile held in memory.
    profile->Load();

    std::int32_t shape = profile->EndlessLevel_ShapeSelectedIndex;
    if (TypesOfMazeBall.empty()) {
        Log::Warning("Endless_LevelGenerate: no shapes to choose from; nothing is switched on.");
        return;
    }
    // The size is taken as a signed 64-bit number so that the comparison with the signed index is
    // exact. A negative index is caught here, before the cast to std::size_t would turn it into a
    // huge one.
    const auto shapes = static_cast<std::int64_t>(TypesOfMazeBall.size());
    if (shape < 0 || shape >= shapes) {
        Log::Warning("Endless_LevelGenerate: shape {} is not one of the {} shapes; shape 0 is used.", shape,
                     shapes);
        shape = 0;
        profile->EndlessLevel_ShapeSelectedIndex = shape;
    }
    const Maze_Ball& chosen = TypesOfMazeBall[static_cast<std::size_t>(shape)];

    std::int32_t balls = profile->EndlessLevel_BallsSelectedNumber;
    const auto available = static_cast<std::int32_t>(chosen.Ball.size());
    // Only the upper end is corrected: 5 chosen with 3 available becomes 3. A count of zero or
    // less passes through and the loop below simply does not run.
    if (balls > available) {
        Log::Warning("Endless_LevelGenerate: {} balls chosen but shape {} has {}; all of them are used.",
                     balls, shape, available);
        balls = available;
        profile->EndlessLevel_BallsSelectedNumber = balls;
        // The outcome may have taken the count already on its own first frame.
        if (LevelCompleteManager* outcome = LevelCompleteManager::Instance.Get();
            outcome && outcome->IsEndlessLevel)
            outcome->TotalBall = balls;
    }

    // Activation waits until both selections are settled, so nothing outside the corrected shape
    // and count is ever switched on here.
    if (GameObject* maze = chosen.Maze.Get()) maze->SetActive(true);
    for (std::int32_t i = 0; i < balls; ++i) {
        if (GameObject* ball = chosen.Ball[static_cast<std::size_t>(i)].Get()) ball->SetActive(true);
    }
}

}  // namespace luvora
