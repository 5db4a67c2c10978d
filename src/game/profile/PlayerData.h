// The profile as it is stored in the save file: the 19 members of the saved record.
#pragma once

#include "game/profile/DotNetIntList.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace luvora {

/// Image of the player's profile in PlayerInfo.dat, member for member and in file order. It has
/// no defaults of its own (everything is zero or absent): the profile store fills every member
/// before a save. An absent array or list is `std::nullopt`, which is not the same as empty.
struct PlayerData {
    std::int32_t currentCoin = 0;                                  ///< coin balance
    std::int32_t EndlessLevel_ShapeSelectedIndex = 0;              ///< endless mode: maze shape
    std::int32_t EndlessLevel_BallsSelectedNumber = 0;             ///< endless mode: number of balls
    float EndlessLevel_TimeSelected = 0.0f;                        ///< endless mode: time limit, minutes
    float MasterVolume = 0.0f;                                     ///< slider level, 0 to 1
    float MusicVolume = 0.0f;                                      ///< slider level, 0 to 1
    float SFXVolume = 0.0f;                                        ///< slider level, 0 to 1
    std::optional<std::vector<std::int32_t>> BallPurchased;        ///< one flag per ball skin, 1 = owned
    std::int32_t currentSelectedBall = 0;                          ///< selected ball skin
    std::optional<std::vector<std::int32_t>> MazePurchased;        ///< one flag per maze skin
    std::int32_t currentSelectedMaze = 0;                          ///< selected maze skin
    std::optional<std::vector<std::int32_t>> BackgroundPurchased;  ///< one flag per background
    std::int32_t currentSelectedBackground = 0;                    ///< selected background skin
    std::int32_t currentLevel = 0;                    ///< build index of the highest unlocked level
    std::optional<DotNetIntList> ExclusiveWinLevels;  ///< build indexes won exclusively
    bool IsGyro = false;                              ///< gyroscope control chosen
    bool IsTouch = false;                             ///< touch control chosen
    std::int32_t DeathCount = 0;                      ///< countdowns that ran out
    std::int32_t exp = 0;                             ///< total experience points
};

}  // namespace luvora
