// The end screen of a level set.
#include "game/menus/LevelSetEndScreen.h"

#include "engine/Assets.h"
#include "engine/CheckedJson.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/levels/LevelDescription.h"
#include "game/profile/PlayerRecords.h"
#include "game/profile/SaveManager.h"

#include <fmt/format.h>

#include <vector>

namespace luvora {

using S = LevelSetEndScreen;
LUVORA_COMPONENT(LevelSetEndScreen) {
    type.Field("Sets", &S::Sets)
        .Field("LevelStartIndex", &S::LevelStartIndex)
        .Field("Panel", &S::Panel)
        .Field("HeadingText", &S::HeadingText)
        .Field("LevelsText", &S::LevelsText)
        .Field("StarsText", &S::StarsText)
        .Field("BestTimeText", &S::BestTimeText)
        .Field("CoinsText", &S::CoinsText)
        .Field("NextText", &S::NextText);
}

namespace {

constexpr float kPopSeconds = 0.2f;

/// What a win of the level at `buildIndex` pays, read from its description; 0 when unreadable.
int LevelReward(int buildIndex, bool exclusive) {
    Engine& engine = Engine::Current();
    const std::string path = engine.scenes().GetScenePathByBuildIndex(buildIndex);
    nlohmann::json document;
    LevelDescription level;
    // Nothing is cached: each call reads and parses the level's file again.
    if (Status read = ReadCheckedJson(engine.assets().FullPath(path), document); !read) {
        Log::Warning("LevelSetEndScreen: {}: {}", path, read.Reason());
        return 0;
    }
    // A document without a level section pays 0 without a warning, unlike one that cannot be read
    // or parsed.
    if (!document.is_object() || !document.contains("level")) return 0;
    if (Status parsed = ParseLevelDescription(document["level"], level); !parsed) {
        Log::Warning("LevelSetEndScreen: {}: level.{}", path, parsed.Reason());
        return 0;
    }
    return exclusive ? level.exclusiveCoins : level.normalCoins;
}

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* shown = label.Get()) shown->text = text;
}

}  // namespace

std::optional<std::size_t> LevelSetEndScreen::SetAt(int buildIndex) const {
    if (!Sets) return std::nullopt;
    // Scenes built from the level template that are not levels (a generated maze) end no set.
    const SceneManager& scenes = Engine::Current().scenes();
    // The bounds come first, so the path is only looked up for an index in the build list.
    if (buildIndex < 0 || buildIndex >= scenes.sceneCountInBuildSettings() ||
        !IsLevelPath(scenes.GetScenePathByBuildIndex(buildIndex)))
        return std::nullopt;
    // Sets count levels from 1: with LevelStartIndex 2, build index 2 is level 1 and build index
    // 11 is level 10.
    return Sets->SetOf(buildIndex - LevelStartIndex + 1);
}

bool LevelSetEndScreen::EndsSet(int buildIndex) const {
    const std::optional<std::size_t> set = SetAt(buildIndex);
    // The panel is part of the condition so that a screen without one lets LevelNavigation go
    // straight on. For a set whose last level is 10 and a start of 2, only build index 11 answers
    // true.
    return set && Panel && Sets->sets[*set].LastLevel() == buildIndex - LevelStartIndex + 1;
}

// Gathers what TotalSet needs: the set, the progress from the profile and two lookups by level
// number. Without a profile there are no totals, and Show then leaves the panel alone.
std::optional<LevelSetTotals> LevelSetEndScreen::TotalsAt(int buildIndex) const {
    const std::optional<std::size_t> set = SetAt(buildIndex);
    const SaveManager* profile = SaveManager::instance.Get();
    if (!set || !profile) return std::nullopt;
    const auto wins = profile->ExclusiveWinLevels.Items();
    const std::vector<std::int32_t> exclusive(wins.begin(), wins.end());
    const LevelProgress progress{LevelStartIndex, profile->currentLevel, exclusive};
    const int start = LevelStartIndex;
    const PlayerRecords& records = PlayerRecords::Current();
    // Both lookups get level numbers from 1 and turn them back into build indices, the reverse of
    // SetAt: with a start of 2, level 10 is 2 + 10 - 1 = 11.
    return TotalSet(
        Sets->sets[*set], progress,
        [start](int level, bool star) { return LevelReward(start + level - 1, star); },
        [start, &records](int level) -> std::optional<float> {
            const std::optional<RecordTime> best = records.BestLevel(start + level - 1);
            // A level without a record gives no value instead of 0, which would pass for a real
            // time.
            return best ? std::optional<float>(best->seconds) : std::nullopt;
        });
}

void LevelSetEndScreen::Show(int buildIndex) {
    const std::optional<std::size_t> set = SetAt(buildIndex);
    const std::optional<LevelSetTotals> totals = TotalsAt(buildIndex);
    GameObject* panel = Panel.Get();
    // Everything is checked before the first label is written, so the panel is never shown half
    // filled.
    if (!set || !totals || !panel) return;
    const LevelSet& shown = Sets->sets[*set];
    SetText(HeadingText, shown.name + " complete");
    SetText(LevelsText, fmt::format("{} of {}", totals->done, totals->levels));
    SetText(StarsText, fmt::format("{} of {}", totals->stars, totals->levels));
    // The dash keeps a set without any known best time apart from a time of zero.
    SetText(BestTimeText, totals->bestSeconds ? FormatRecordTime(*totals->bestSeconds) : "-");
    SetText(CoinsText, std::to_string(totals->coins));
    // Set indices count from 0: of three sets, index 1 offers "Next set" (2 < 3) and index 2
    // offers "Menu".
    SetText(NextText, *set + 1 < Sets->sets.size() ? "Next set" : "Menu");

    panel->SetActive(true);
    // The scale starts at zero so that the tween has something to grow from; at full size there
    // would be no pop. It runs in real time, independent of the game's time scale.
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    Tweens::ScaleTo(panel->transform(), 1.0f, kPopSeconds)
        .SetEase(Ease::OutBounce)
        .SetUpdate(UpdateMode::RealTime);
}

}  // namespace luvora
