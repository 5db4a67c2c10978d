// The end screen of a level set: shown after the win of the set's last level, with its totals.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/levels/LevelSetProgress.h"
#include "game/levels/LevelSets.h"

#include <cstdint>
#include <optional>
#include <string>

namespace luvora {

class Text;

/// Sits in every level. The win panels' Next button of a set's last level opens `Panel` in
/// place of the next level (LevelNavigation's setEndScreen asks EndsSet); it shows the set's name and totals:
/// levels won, exclusive stars, the sum of the set's best times (assisted runs aside) and the coins that one
/// win of each won level pays (its exclusive reward for a star). Its own Next goes on to the next set.
class LevelSetEndScreen : public Component {
public:
    LevelSetsFile Sets;                ///< the sets file
    std::int32_t LevelStartIndex = 2;  ///< build index of level 1
    Ref<GameObject> Panel;             ///< hidden until shown
    Ref<Text> HeadingText;             ///< "Meadow complete"
    Ref<Text> LevelsText;              ///< "10 of 10"
    Ref<Text> StarsText;               ///< "7 of 10"
    Ref<Text> BestTimeText;            ///< the sum of the best times ("6:41.2"); "-" while none is known
    Ref<Text> CoinsText;               ///< "420"
    Ref<Text> NextText;                ///< the Next button's label: "Next set", or "Menu" after the last set

    /// True when the scene at `buildIndex` is the last level of a set and a panel is there to show.
    bool EndsSet(int buildIndex) const;
    /// Fills the panel for the set that ends at `buildIndex` and shows it with a pop.
    void Show(int buildIndex);
    /// The totals of the set that holds `buildIndex`, from the profile; none outside every set.
    std::optional<LevelSetTotals> TotalsAt(int buildIndex) const;

private:
    std::optional<std::size_t> SetAt(int buildIndex) const;
};

}  // namespace luvora
