// The level map's sets: pages, tabs, locks, stars and progress lines.
#include "game/menus/LevelSetMap.h"

#include "engine/Engine.h"
#include "engine/Instantiate.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelDescription.h"
#include "game/menus/LevelSelectionManager.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/SaveManager.h"

#include <algorithm>

namespace luvora {

LUVORA_COMPONENT(LevelSetMap) {
    type.Field("Sets", &LevelSetMap::Sets)
        .Field("Selection", &LevelSetMap::Selection)
        .Field("PageParent", &LevelSetMap::PageParent)
        .Field("PageTemplate", &LevelSetMap::PageTemplate)
        .Field("LevelButtonTemplate", &LevelSetMap::LevelButtonTemplate)
        .Field("TabParent", &LevelSetMap::TabParent)
        .Field("TabTemplate", &LevelSetMap::TabTemplate)
        .Field("StatusText", &LevelSetMap::StatusText)
        .Field("StarSprite", &LevelSetMap::StarSprite)
        .Field("NoStarSprite", &LevelSetMap::NoStarSprite)
        .Field("columns", &LevelSetMap::columns)
        .Field("buttonSpacing", &LevelSetMap::buttonSpacing)
        .Field("tabSpacing", &LevelSetMap::tabSpacing)
        .Field("tabColor", &LevelSetMap::tabColor)
        .Field("chosenTabColor", &LevelSetMap::chosenTabColor);
}

namespace {

// Gives null when the object has no child of that name, so a template may leave out its lock, star
// or best-time part and the callers skip it.
GameObject* Child(GameObject& object, const char* name) {
    Transform* child = object.transform().Find(name);
    return child ? &child->gameObject() : nullptr;
}

// An object without a RectTransform stays where its template put it.
void Place(GameObject& object, glm::vec2 position) {
    if (auto* rect = object.GetComponent<RectTransform>()) rect->anchoredPosition = position;
}

/// Offset of item `i` of `count` in a centred row with `spacing` between centres.
float Centred(int i, int count, float spacing) {
    // Five items 152 apart run from -304 to 304 with the third at 0. Dividing as float keeps the
    // half step of an even count: four items 178 apart start at -1.5 * 178 = -267.
    return (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * spacing;
}

// The range is tested first, so the path is asked for only with an index the build list has. An
// index in range still fails when its scene is not a level.
bool BuildListHoldsLevel(int buildIndex) {
    const SceneManager& scenes = Engine::Current().scenes();
    return buildIndex >= 0 && buildIndex < scenes.sceneCountInBuildSettings() &&
           IsLevelPath(scenes.GetScenePathByBuildIndex(buildIndex));
}

}  // namespace

// Made afresh on each call, so the current level is always the profile's latest, while the
// exclusive wins are the copy taken in Awake. Without a selection or a profile the matching fields
// keep their defaults.
LevelProgress LevelSetMap::Progress() const {
    LevelProgress progress;
    if (const LevelSelectionManager* selection = Selection.Get())
        progress.levelStartIndex = selection->LevelStartIndex;
    if (const SaveManager* profile = SaveManager::instance.Get())
        progress.currentLevel = profile->currentLevel;
    progress.exclusiveWins = exclusive_;
    return progress;
}

// The order matters: the wins are copied before Progress() reads them, and the pages are built
// before the tabs, which are counted from them.
void LevelSetMap::Awake() {
    LevelSelectionManager* selection = Selection.Get();
    if (!Sets || !selection || !PageParent || !PageTemplate || !LevelButtonTemplate) {
        Log::Warning(
            "LevelSetMap: the sets file, the level selection, the page parent and the page and "
            "button templates are needed; the map is left as the scene made it");
        return;
    }
    if (const SaveManager* profile = SaveManager::instance.Get()) {
        const auto wins = profile->ExclusiveWinLevels.Items();
        exclusive_.assign(wins.begin(), wins.end());
    }
    // Open the map on the set of the newest unlocked level.
    const LevelProgress progress = Progress();
    // Turns a build index into a level number counted from 1: with a start index of 2, current
    // level 6 is level 5. The clamp keeps a profile that points outside the levels on the first or
    // last one.
    const int newest =
        std::clamp(progress.currentLevel - progress.levelStartIndex + 1, 1, Sets->LevelCount());
    const int shownSet = static_cast<int>(Sets->SetOf(newest).value_or(0));
    BuildPages(*selection, shownSet);
    // A build list shorter than the sets ends the map early: show its last page instead.
    const auto pages = static_cast<std::int32_t>(selection->LevelGridObject.size());
    // If the newest level is in set 3 but only two pages were built, LevelIndex drops to 1. That
    // page was created hidden, since it was not the chosen one, so it has to be switched on here.
    if (pages > 0 && selection->LevelIndex >= pages) {
        selection->LevelIndex = pages - 1;
        if (GameObject* last = selection->LevelGridObject.back().Get()) last->SetActive(true);
    }
    BuildTabs(*selection);
}

// Fills the selection's lists from scratch. Position k in LevelButton must stay level k + 1,
// because MarkLevels works out the level from the position; that is why a level that cannot be
// built ends the map instead of being skipped.
void LevelSetMap::BuildPages(LevelSelectionManager& selection, int shownSet) {
    selection.LevelButton.clear();
    selection.LevelGridObject.clear();
    selection.LevelIndex = shownSet;
    for (std::size_t s = 0; s < Sets->sets.size(); ++s) {
        const LevelSet& set = Sets->sets[s];
        GameObject* page =
            InstantiatePrefab(*PageTemplate, PageParent.Get(), nullptr, static_cast<int>(s) == shownSet);
        if (!page) return;
        page->name = set.name;
        selection.LevelGridObject.emplace_back(page);
        const int count = static_cast<int>(set.levels.size());
        // A set shorter than a row is centred on its own width: three levels with five columns
        // make a row of three. The lower bound of 1 keeps the divisions below valid for an empty
        // set or a column count of 0.
        const int perRow = std::max(1, std::min<int>(columns, count));
        // Rounds up, so a part-filled row counts: 12 levels in rows of 5 give (12 + 4) / 5 = 3
        // rows.
        const int rows = (count + perRow - 1) / perRow;
        for (int k = 0; k < count; ++k) {
            const int level = set.levels[static_cast<std::size_t>(k)];
            if (!BuildListHoldsLevel(selection.LevelStartIndex + level - 1)) {
                Log::Warning(
                    "LevelSetMap: level {} of set \"{}\" is not in the build list; the map ends at "
                    "level {}",
                    level, set.name, level - 1);
                return;
            }
            GameObject* button = InstantiatePrefab(*LevelButtonTemplate, page, nullptr);
            if (!button) return;
            button->name = "Level" + std::to_string(level);
            // With 10 levels in rows of 5, k = 7 is column 2 of row 1, placed at x = 0, y = -80.
            // The minus sign gives the first row the greatest y.
            Place(*button, {Centred(k % perRow, perRow, buttonSpacing.x),
                            -Centred(k / perRow, rows, buttonSpacing.y)});
            // Added even if the template has no Button, so that later levels keep their positions;
            // MarkLevels passes over the empty entry.
            selection.LevelButton.emplace_back(button->GetComponent<Button>());
        }
    }
}

// Tabs are optional: without a parent or template the pages still work. Tab s belongs to set s,
// which Start and Update rely on.
void LevelSetMap::BuildTabs(LevelSelectionManager& selection) {
    if (!TabParent || !TabTemplate) return;
    // One tab per page built.
    const int count = static_cast<int>(selection.LevelGridObject.size());
    for (int s = 0; s < count; ++s) {
        GameObject* tab = InstantiatePrefab(*TabTemplate, TabParent.Get(), nullptr);
        if (!tab) return;
        tab->name = Sets->sets[static_cast<std::size_t>(s)].name;
        Place(*tab, {Centred(s, count, tabSpacing), 0.0f});
        if (Text* label = tab->GetComponentInChildren<Text>(true)) label->text = tab->name;
        tabs_.emplace_back(tab);
        if (Button* button = tab->GetComponent<Button>()) {
            // The handler holds a Ref and checks it on each click, so a tab pressed after the
            // selection is gone does nothing.
            Ref<LevelSelectionManager> target = &selection;
            clicks_.emplace_back(button, button->onClick.Subscribe([target, s] {
                if (LevelSelectionManager* shown = target.Get()) shown->ShowPageAt(s);
            }));
        }
    }
}

void LevelSetMap::Start() {
    if (!Sets || !Selection) return;
    // MarkLevels uses Selection without checking it, so the test above must come first.
    MarkLevels();
    const LevelProgress progress = Progress();
    for (std::size_t s = 0; s < tabs_.size(); ++s) {
        if (GameObject* tab = tabs_[s].Get()) {
            if (GameObject* lock = Child(*tab, "Lock")) lock->SetActive(!IsSetOpen(Sets->sets[s], progress));
        }
    }
}

// Needs Selection to be set. Levels are numbered by button position across all pages, not within a
// set.
void LevelSetMap::MarkLevels() {
    const LevelProgress progress = Progress();
    const std::vector<Ref<Button>>& buttons = Selection->LevelButton;
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        Button* button = buttons[k].Get();
        if (!button) continue;
        const int level = static_cast<int>(k) + 1;
        const bool open = progress.IsUnlocked(level);
        GameObject& object = button->gameObject();
        if (GameObject* lock = Child(object, "Lock")) lock->SetActive(!open);
        const bool exclusive = progress.IsExclusive(level);
        if (GameObject* star = Child(object, "Star")) {
            star->SetActive(open);
            if (Image* image = star->GetComponent<Image>())
                image->sprite = exclusive ? StarSprite : NoStarSprite;
        }
        // The selection gave a fast win's button its own picture: show it untinted.
        if (Image* tile = button->image(); tile && exclusive) tile->color = glm::vec4(1.0f);
        // Records are looked up by build index, not level number. A locked level or one without a
        // record gets an empty text, which also clears whatever the template held.
        if (GameObject* best = Child(object, "Best")) {
            const std::optional<RecordTime> record =
                open ? PlayerRecords::Current().BestLevel(progress.BuildIndexOf(level)) : std::nullopt;
            if (Text* label = best->GetComponent<Text>())
                label->text = record ? FormatRecordTime(record->seconds) : "";
        }
    }
}

// Reads the selection's page index each frame, so a page change shows on the tabs however it was
// made.
void LevelSetMap::Update() {
    const LevelSelectionManager* selection = Selection.Get();
    if (!selection || !Sets) return;
    // A negative index counts as the first page; cast directly, it would become a huge unsigned
    // number.
    const auto shown = static_cast<std::size_t>(std::max(0, selection->LevelIndex));
    for (std::size_t s = 0; s < tabs_.size(); ++s) {
        GameObject* tab = tabs_[s].Get();
        Image* image = tab ? tab->GetComponent<Image>() : nullptr;
        if (image) image->color = s == shown ? chosenTabColor : tabColor;
    }
    // The line changes only with the page shown (or the profile, read when the scene loads).
    if (Text* status = StatusText.Get(); status && shown < Sets->sets.size() && shown != statusFor_) {
        status->text = StatusLine(shown);
        // Starts at SIZE_MAX, which no set index reaches, so the first valid page always gets its
        // line.
        statusFor_ = shown;
    }
}

std::string LevelSetMap::StatusLine(std::size_t set) const {
    if (!Sets || set >= Sets->sets.size()) return {};
    const LevelProgress progress = Progress();
    const LevelSet& shown = Sets->sets[set];
    // The first set has no earlier set to name, so it shows its totals even when it is not open.
    if (!IsSetOpen(shown, progress) && set > 0)
        return "Win every level of " + Sets->sets[set - 1].name + " to open " + shown.name;
    const LevelSetTotals totals = TotalSet(shown, progress, {}, {});
    return std::to_string(totals.done) + " of " + std::to_string(totals.levels) + " won, " +
           std::to_string(totals.stars) + (totals.stars == 1 ? " star" : " stars");
}

void LevelSetMap::OnDestroy() {
    // The handlers are removed by the ids kept in BuildTabs; a button already destroyed is
    // skipped.
    for (auto& [button, id] : clicks_) {
        if (button) button->onClick.Unsubscribe(id);
    }
    clicks_.clear();
}

}  // namespace luvora
