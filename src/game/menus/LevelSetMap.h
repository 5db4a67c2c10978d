// The level map's sets: a page of level buttons and a tab for each set, locks, stars and the
// set's progress line.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/SceneDocument.h"
#include "engine/ui/Sprite.h"
#include "game/levels/LevelSetProgress.h"
#include "game/levels/LevelSets.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace luvora {

class Button;
class LevelSelectionManager;
class Text;

/// Builds the level map from the sets file when it wakes: one page per set under `PageParent`
/// (a grid of `columns` level buttons), one tab per set under `TabParent`, and hands the buttons
/// and pages to `Selection`, which then opens, numbers and marks them by its own rules. The page
/// shown first is the set of the newest unlocked level. Every frame it marks the tab of the page
/// shown and writes that set's progress (or what opens it) into `StatusText`.
///
/// A level button template has, in this order, a number label, a best-time label ("Best"), a star
/// image ("Star") and a lock image ("Lock"); a tab template a label and a lock image ("Lock").
/// Locked levels and sets show their lock; open levels show their star, gold when won exclusively,
/// and the player's best time on them (assisted runs aside).
class LevelSetMap : public Component {
public:
    LevelSetsFile Sets;                             ///< the sets file
    Ref<LevelSelectionManager> Selection;           ///< gets the buttons and pages
    Ref<GameObject> PageParent;                     ///< where the set pages go
    std::shared_ptr<Prefab> PageTemplate;           ///< an empty page
    std::shared_ptr<Prefab> LevelButtonTemplate;    ///< one level's button
    Ref<GameObject> TabParent;                      ///< where the set tabs go
    std::shared_ptr<Prefab> TabTemplate;            ///< one set's tab
    Ref<Text> StatusText;                           ///< the shown set's progress line
    std::shared_ptr<Sprite> StarSprite;             ///< the star of a level won exclusively
    std::shared_ptr<Sprite> NoStarSprite;           ///< the star of a level not won so
    std::int32_t columns = 5;                       ///< level buttons per row
    glm::vec2 buttonSpacing{152.0f, 160.0f};        ///< from one button's centre to the next, canvas units
    float tabSpacing = 178.0f;                      ///< from one tab's centre to the next
    glm::vec4 tabColor{0.22f, 0.27f, 0.38f, 1.0f};  ///< RGBA of the other tabs
    glm::vec4 chosenTabColor{0.98f, 0.62f, 0.25f, 1.0f};  ///< RGBA of the shown page's tab

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The progress line of set `set`: "4 of 10 won, 2 stars", or for a locked set
    /// "Win every level of Meadow to open Harbour".
    std::string StatusLine(std::size_t set) const;

private:
    LevelProgress Progress() const;
    /// Buttons for the levels of the build list, in level order; ends at the first level the
    /// build list does not hold.
    void BuildPages(LevelSelectionManager& selection, int shownSet);
    void BuildTabs(LevelSelectionManager& selection);
    void MarkLevels();

    std::vector<Ref<GameObject>> tabs_;
    std::vector<std::pair<Ref<Button>, SubscriptionId>> clicks_;
    std::vector<std::int32_t> exclusive_;  ///< the profile's exclusive wins, read once
    std::size_t statusFor_ = SIZE_MAX;     ///< the set whose line StatusText shows
};

}  // namespace luvora
