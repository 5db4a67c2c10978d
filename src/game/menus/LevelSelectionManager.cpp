// The level map.
#include "game/menus/LevelSelectionManager.h"

#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/Luvora_SceneManager.h"
#include "game/profile/SaveManager.h"

#include <algorithm>
#include <string>

namespace luvora {

LUVORA_COMPONENT(LevelSelectionManager) {
    type.Field("LevelStartIndex", &LevelSelectionManager::LevelStartIndex)
        .Field("ExclusiveWinSprite", &LevelSelectionManager::ExclusiveWinSprite)
        .Field("LevelButton", &LevelSelectionManager::LevelButton)
        .Field("LevelGridObject", &LevelSelectionManager::LevelGridObject)
        .Field("LeftButton", &LevelSelectionManager::LeftButton)
        .Field("RightButton", &LevelSelectionManager::RightButton)
        .Field("LevelIndex", &LevelSelectionManager::LevelIndex);
}

namespace {
constexpr float kBumpScale = 1.05f;
constexpr float kBumpSeconds = 0.05f;
}  // namespace

void LevelSelectionManager::Start() {
    // Each subscription is recorded with its button, so OnDestroy can undo them all; add new click
    // handlers through this helper.
    auto listen = [this](Button* button, auto handler) {
        if (button) clicks_.emplace_back(button, button->onClick.Subscribe(std::move(handler)));
    };
    listen(LeftButton.Get(), [this] { PreviousPage(); });
    listen(RightButton.Get(), [this] { NextPage(); });

    // Every button is closed first, so those the loop below does not reach stay closed.
    for (const Ref<Button>& button : LevelButton) {
        if (button) button->interactable = false;
    }
    const SaveManager* profile = SaveManager::instance.Get();
    if (!profile) return;  // no profile: every level stays closed

    const auto count = static_cast<std::int64_t>(LevelButton.size());
    // With LevelStartIndex 2 and currentLevel 4, the buttons 0, 1 and 2 open with labels 1, 2 and
    // 3; a currentLevel below the start opens none. The 64-bit counter can step past the largest
    // 32-bit level without overflowing.
    for (std::int64_t i = LevelStartIndex; i <= profile->currentLevel; ++i) {
        const std::int64_t k = i - LevelStartIndex;
        // The profile may have unlocked more levels than the map has buttons.
        if (k >= count) break;
        Button* button = LevelButton[static_cast<std::size_t>(k)].Get();
        // An empty slot still uses up its number, so the buttons after it keep their levels.
        if (!button) continue;
        const int buildIndex = static_cast<int>(i);
        // The build index is copied into the handler, while the scene loader is looked up at the
        // click and may be absent.
        listen(button, [buildIndex] {
            if (Luvora_SceneManager* loader = Luvora_SceneManager::instance.Get())
                loader->LoadSceneByBuildIndex(buildIndex);
        });
        // Buttons on hidden pages are numbered too.
        if (Text* label = button->gameObject().GetComponentInChildren<Text>(true))
            label->text = std::to_string(k + 1);
        if (profile->ExclusiveWinLevels.Contains(buildIndex)) {
            if (Image* picture = button->image()) picture->sprite = ExclusiveWinSprite;
        }
        button->interactable = true;
    }
}

// The arrow handlers hold a bare this, so they must be removed before the component goes. Buttons
// already destroyed are skipped.
void LevelSelectionManager::OnDestroy() {
    for (auto& [button, id] : clicks_) {
        if (button) button->onClick.Unsubscribe(id);
    }
    clicks_.clear();
}

void LevelSelectionManager::PreviousPage() {
    --LevelIndex;
    // Going back from the first page wraps to the last. With no pages the index becomes -1, and
    // ShowPage has nothing to visit.
    if (LevelIndex < 0) LevelIndex = static_cast<std::int32_t>(LevelGridObject.size()) - 1;
    ShowPage();
}

void LevelSelectionManager::NextPage() {
    ++LevelIndex;
    // At (or, from a designer value, beyond) the last page it starts over.
    if (LevelIndex >= static_cast<std::int32_t>(LevelGridObject.size())) LevelIndex = 0;
    ShowPage();
}

void LevelSelectionManager::ShowPageAt(std::int32_t page) {
    // Needed before the clamp, whose upper bound would be -1 for an empty grid, and std::clamp is
    // undefined when the bounds cross. With three pages, 7 shows page 2 and -1 shows page 0.
    if (LevelGridObject.empty()) return;
    LevelIndex = std::clamp(page, 0, static_cast<std::int32_t>(LevelGridObject.size()) - 1);
    ShowPage();
}

void LevelSelectionManager::ShowPage() {
    for (std::size_t p = 0; p < LevelGridObject.size(); ++p) {
        GameObject* page = LevelGridObject[p].Get();
        if (!page) continue;
        if (static_cast<std::int32_t>(p) != LevelIndex) {
            page->SetActive(false);
            continue;
        }
        page->SetActive(true);
        // A bump still running on this page is stopped first, or quick presses would leave two
        // tweens driving the same scale.
        Tweens::Kill(page->transform());
        // The page grows to 1.05 and returns to exactly 1 in 0.1 seconds altogether, whatever
        // scale an interrupted bump left. Real time keeps it independent of the game's time scale.
        Tweens::Sequence()
            .Append(Tweens::ScaleTo(page->transform(), kBumpScale, kBumpSeconds).SetEase(Ease::OutBounce))
            .Append(Tweens::ScaleTo(page->transform(), 1.0f, kBumpSeconds).SetEase(Ease::InBounce))
            .SetUpdate(UpdateMode::RealTime);
    }
}

}  // namespace luvora
