// The profiles the save crash test writes: generation g fixes every field, so a file names its g.
#pragma once

#include "game/profile/PlayerData.h"

#include <cstdint>
#include <vector>

namespace luvora::crash {

/// A profile that differs from its neighbours in every field and in its size (list and array
/// lengths vary), so a torn or mixed file cannot pass for any generation.
inline PlayerData CrashProfile(std::int32_t g) {
    PlayerData p;
    p.currentCoin = g;
    p.EndlessLevel_ShapeSelectedIndex = g % 4;
    p.EndlessLevel_BallsSelectedNumber = 1 + g % 5;
    p.EndlessLevel_TimeSelected = static_cast<float>(g % 11) + 0.5f;
    p.MasterVolume = static_cast<float>(g % 101) / 100.0f;
    p.MusicVolume = static_cast<float>((g * 7) % 101) / 100.0f;
    p.SFXVolume = static_cast<float>((g * 13) % 101) / 100.0f;
    if (g % 5 != 0) p.BallPurchased = std::vector<std::int32_t>(static_cast<std::size_t>(g % 9), 1);
    p.currentSelectedBall = g % 3;
    p.MazePurchased = std::vector<std::int32_t>(static_cast<std::size_t>(g % 13), g % 2);
    p.currentSelectedMaze = g % 6;
    if (g % 3 != 0) p.BackgroundPurchased = std::vector<std::int32_t>(static_cast<std::size_t>(g % 4), 1);
    p.currentSelectedBackground = g % 7;
    p.currentLevel = 2 + g % 50;
    p.ExclusiveWinLevels.emplace();
    for (std::int32_t level = 0; level < g % 40; ++level) p.ExclusiveWinLevels->Add(level + 2);
    p.IsGyro = g % 2 == 1;
    p.IsTouch = g % 2 == 0;
    p.DeathCount = g / 2;
    p.exp = g * 3;
    return p;
}

}  // namespace luvora::crash
