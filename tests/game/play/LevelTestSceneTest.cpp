// The Level_Test scene played headless from its input script: a win paid into the profile on
// disk, and a countdown that runs out.
#include "engine/input/InputScript.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/AnalyticsService.h"
#include "game/play/LevelCompleteManager.h"
#include "game/play/TImeManager.h"
#include "game/profile/SaveManager.h"
#include "support/HeadlessGame.h"
#include "support/ScriptedInput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace luvora {
namespace {

using testing::HeadlessGame;
using testing::ScriptedInput;

/// Level_Test loaded from the build list, as the game starts it, with analytics written to the
/// game's data folder.
class LevelTestScene : public ::testing::Test {
protected:
    // The service writes into this game's data folder and must be current before the scene with
    // its AnalyticsManager loads. A fatal failure here keeps the test body from running.
    void SetUp() override {
        AnalyticsManager::ResetReadinessForTests();
        analytics = std::make_unique<LocalAnalyticsService>(game.dataPath());
        AnalyticsService::SetCurrent(analytics.get());
        ASSERT_TRUE(game.engine().scenes().LoadBuildList("content/build.json").IsOk());
        // Looked up by name, so the tests follow the scene when the build list is reordered.
        buildIndex = game.engine().scenes().GetBuildIndexByName("Level_Test");
        ASSERT_GE(buildIndex, 0);
    }
    void TearDown() override {
        // The global pointer is cleared before the service it points to is destroyed.
        AnalyticsService::SetCurrent(nullptr);
        analytics.reset();
        AnalyticsManager::ResetReadinessForTests();
    }

    // Loads the scene and takes the baselines straight away, before any test frame has run, so the
    // tests compare differences and not fixed totals.
    void Start() {
        ASSERT_TRUE(game.engine().scenes().LoadSceneNow(buildIndex).IsOk());
        store = SaveManager::instance.Get();
        ASSERT_NE(store, nullptr);
        coinsBefore = store->CurrentCoin;
        expBefore = store->exp;
        deathsBefore = store->DeathCount;
    }

    // Reads the whole event file as text; a file that was never created simply gives an empty
    // string.
    std::string AnalyticsLines() const {
        std::ifstream in(game.dataPath() + "/" + LocalAnalyticsService::kFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    HeadlessGame game;
    std::unique_ptr<LocalAnalyticsService> analytics;
    int buildIndex = -1;
    SaveManager* store = nullptr;
    std::int32_t coinsBefore = 0, expBefore = 0, deathsBefore = 0;
};

// Plays recorded input through the real scene, so physics and triggers have to bring the balls in,
// unlike tests that call the trigger handlers themselves.
TEST_F(LevelTestScene, TheWinningScriptPaysAnExclusiveWinIntoTheSavedProfile) {
    InputScript script;
    // Comparing the reason, not just a flag, puts the loader's message into the failure output.
    ASSERT_EQ(InputScript::Load("content/scenes/Level_Test.win.jsonl", script).Reason(), "");
    ScriptedInput input(game, script);
    Start();
    // Six seconds are turned into frames with the input's own frame length, so the duration holds
    // if that length changes.
    input.RunToEnd(static_cast<int>(6.0 / input.frameSeconds()));  // the balls roll in, the check waits 2 s

    ASSERT_TRUE(LevelCompleteManager::Instance);
    EXPECT_TRUE(LevelCompleteManager::Instance->IsWon);
    EXPECT_FALSE(LevelCompleteManager::Instance->IsLoosed);
    EXPECT_TRUE(game.activeScene().Find("UI/ExclusiveWin")->activeSelf());
    EXPECT_FALSE(game.activeScene().Find("UI/NormalWin")->activeSelf());

    // What the file holds, not what the live store remembers.
    store->CurrentCoin = 0;
    store->exp = 0;
    store->currentLevel = 0;
    // The exclusive list is emptied along with the numbers, so the entry found after loading must
    // come from disk.
    store->ExclusiveWinLevels = {};
    store->Load();
    EXPECT_EQ(store->CurrentCoin, coinsBefore + 30);
    EXPECT_EQ(store->exp, expBefore + 100);
    EXPECT_EQ(store->currentLevel, buildIndex + 1);
    EXPECT_TRUE(store->ExclusiveWinLevels.Contains(buildIndex));
    EXPECT_NE(AnalyticsLines().find("\"name\":\"level_complete\""), std::string::npos);
}

// The empty script leaves the balls without input while the shortened countdown runs out.
TEST_F(LevelTestScene, RunningOutOfTimeCostsADeathAndLogsTimeOver) {
    ScriptedInput input(game, InputScript{});
    Start();
    TImeManager::instance->RemainingTimer = 1.5f;  // rather than five idle minutes
    // Two seconds outlast the 1.5 s left on the timer by half a second, enough for the loss to be
    // shown and saved.
    input.Run(static_cast<int>(2.0 / input.frameSeconds()));

    ASSERT_TRUE(LevelCompleteManager::Instance);
    EXPECT_TRUE(LevelCompleteManager::Instance->IsLoosed);
    EXPECT_FALSE(LevelCompleteManager::Instance->IsWon);
    EXPECT_TRUE(game.activeScene().Find("UI/Lose")->activeSelf());
    store->DeathCount = 0;
    store->exp = 0;
    store->Load();
    EXPECT_EQ(store->DeathCount, deathsBefore + 1);
    // A loss still pays 25 experience, but no coins.
    EXPECT_EQ(store->exp, expBefore + 25);
    EXPECT_EQ(store->CurrentCoin, coinsBefore);
    const std::string lines = AnalyticsLines();
    const auto failed = lines.find("\"name\":\"level_failed\"");
    ASSERT_NE(failed, std::string::npos) << lines;
    // Cuts out the text from the event's name to the end of its line, so the reason and level
    // checked below belong to this event and not to another. If no newline follows, substr stops
    // at the end of the text.
    const std::string line = lines.substr(failed, lines.find('\n', failed) - failed);
    EXPECT_NE(line.find("{\"name\":\"reason\",\"type\":\"string\",\"value\":\"Time Over\"}"),
              std::string::npos)
        << line;
    // The level is written as a bare number, while the reason above is a quoted string.
    EXPECT_NE(line.find("\"value\":" + std::to_string(buildIndex)), std::string::npos) << line;
}

}  // namespace
}  // namespace luvora
