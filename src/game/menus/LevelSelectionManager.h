// The level map: opens the buttons of unlocked levels, marks exclusive wins, pages the grid.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace luvora {

class Button;

/// Level button k stands for build index LevelStartIndex + k. The unlocked levels (from
/// LevelStartIndex up to the profile's currentLevel) and the exclusive marks are read once, on
/// the first frame; a click loads the level through the scene loader.
class LevelSelectionManager : public Component {
public:
    std::int32_t LevelStartIndex = 2;              ///< build index of the first level
    std::shared_ptr<Sprite> ExclusiveWinSprite;    ///< picture of a level won exclusively
    std::vector<Ref<Button>> LevelButton;          ///< one per level, in level order
    std::vector<Ref<GameObject>> LevelGridObject;  ///< the pages of the grid
    Ref<Button> LeftButton;                        ///< previous page
    Ref<Button> RightButton;                       ///< next page
    std::int32_t LevelIndex = 0;                   ///< the page shown

    void Start() override;
    void OnDestroy() override;

    /// Shows page `page` (clamped to the pages there are) with the same bump as the arrows;
    /// the set tabs of the map call it.
    void ShowPageAt(std::int32_t page);

private:
    void PreviousPage();
    void NextPage();
    /// Shows page LevelIndex with a bump and hides the others.
    void ShowPage();

    std::vector<std::pair<Ref<Button>, SubscriptionId>> clicks_;
};

}  // namespace luvora
