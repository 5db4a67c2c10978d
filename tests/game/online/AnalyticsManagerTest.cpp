// Analytics: events wait for a successful readiness check and are stored with exact names and types.
#include "engine/FileSystem.h"
#include "game/online/AnalyticsManager.h"
#include "game/online/AnalyticsService.h"
#include "game/online/HeldAnalyticsService.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

// Runs AnalyticsManager against a service whose check the test answers by hand, against the local
// file store, and against no service at all. Each test makes its service current before
// AddManager, because the manager starts its check as the scene loads. Events reach the service
// only after that check succeeds. Readiness is shared by all managers and outlives a scene, so it
// is reset before and after each test.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override { AnalyticsManager::ResetReadinessForTests(); }
    void TearDown() override {
        AnalyticsService::SetCurrent(nullptr);
        AnalyticsManager::ResetReadinessForTests();
    }
    void AddManager() {
        game.LoadScene(
            [](Scene& scene) { scene.CreateObject("Analytics")->AddComponent<AnalyticsManager>(); });
    }
    HeadlessGame game;
};

TEST_F(Analytics, EventsBeforeASuccessfulCheckAreLost) {
    testing::HeldAnalyticsService service;
    AnalyticsService::SetCurrent(&service);
    AddManager();
    // Proves that the check is still open, so the event below really comes too early.
    ASSERT_EQ(service.pendingChecks(), 1u);
    AnalyticsManager::LogLevelComplete(4);  // a level won while the check is still running
    EXPECT_FALSE(AnalyticsManager::IsReady());

    service.Answer(AnalyticsStatus::Available);
    EXPECT_TRUE(AnalyticsManager::IsReady());
    EXPECT_TRUE(game.log().Contains("analytics initialised"));
    AnalyticsManager::LogLevelComplete(5);
    ASSERT_EQ(service.events.size(), 1u);  // the early event was not queued
    EXPECT_EQ(service.events[0].first, "level_complete");
    EXPECT_THAT(service.events[0].second, ElementsAre(AnalyticsParameter{"level", std::int64_t{5}}));
}

TEST_F(Analytics, AnUnwritableStoreLogsItsStatusAndDropsEverything) {
    // The data folder's place is taken by a file, so the store's folder cannot be made.
    const std::string blocked = game.dataPath() + "/blocked";
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // service looks at the path.
    std::ofstream(blocked) << "x";
    LocalAnalyticsService service(blocked + "/analytics");
    AnalyticsService::SetCurrent(&service);
    AddManager();
    // The result may arrive later than the load, so readiness is read only after this wait.
    service.WaitForChecks();
    EXPECT_FALSE(AnalyticsManager::IsReady());
    EXPECT_TRUE(game.log().Contains("analytics dependencies unresolved: NotWritable"));
    AnalyticsManager::LogLevelFailed(3, "Time Over");
    // No value means that no event file could be read at that path, so the event was dropped.
    EXPECT_FALSE(ReadWholeFile(service.path()).has_value());
}

TEST_F(Analytics, EachEventIsOneJsonLineWithNamesTypesAndTime) {
    LocalAnalyticsService service(game.dataPath());
    AnalyticsService::SetCurrent(&service);
    AddManager();
    service.WaitForChecks();
    ASSERT_TRUE(AnalyticsManager::IsReady());

    // The largest 32-bit value shows that the number is kept exactly; a 32-bit float would turn
    // 2147483647 into 2147483648.
    AnalyticsManager::LogLevelComplete(std::numeric_limits<std::int32_t>::max());
    AnalyticsManager::LogLevelFailed(3, "Time Over");
    AnalyticsManager::LogAdShown("interstitial", "level_end");
    AnalyticsManager::LogRewardedAdCompleted("time");

    const auto text = ReadWholeFile(game.dataPath() + "/analytics.jsonl");
    ASSERT_TRUE(text.has_value());
    std::istringstream lines(*text);
    std::vector<nlohmann::json> events;
    // parse throws on a line that is not complete JSON, so an event split over two lines fails the
    // test here.
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    const nlohmann::json expected = nlohmann::json::parse(R"([
      {"name":"level_complete","parameters":[{"name":"level","type":"int","value":2147483647}]},
      {"name":"level_failed","parameters":[{"name":"level","type":"int","value":3},
                                           {"name":"reason","type":"string","value":"Time Over"}]},
      {"name":"ad_shown","parameters":[{"name":"ad_type","type":"string","value":"interstitial"},
                                       {"name":"placement","type":"string","value":"level_end"}]},
      {"name":"rewarded_ad_completed","parameters":[{"name":"reward","type":"string","value":"time"}]}
    ])");
    // Fatal, because the loop indexes expected by the position in events.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The time differs on each run, so only its shape is checked: UTC with three decimals. It
        // is then erased so that the rest can be compared exactly.
        const std::string time = events[i]["time"].get<std::string>();
        EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << time;
        events[i].erase("time");
        EXPECT_EQ(events[i], expected[i]) << events[i].dump();
    }
    // Integers are JSON integers, not texts or floats.
    EXPECT_TRUE(events[1]["parameters"][0]["value"].is_number_integer());
}

TEST_F(Analytics, EveryCopyStartsItsOwnCheckWithoutAService) {
    AddManager();
    AddManager();  // a second scene with its own copy: both survive
    // The first manager outlives its scene and the second does not remove itself, unlike
    // AdDisplayManager, which keeps a single instance.
    EXPECT_EQ(FindObjectsOfType<AnalyticsManager>().size(), 2u);
    EXPECT_FALSE(AnalyticsManager::IsReady());
    EXPECT_TRUE(game.log().Contains("analytics dependencies unresolved: NoService"));
}

TEST_F(Analytics, TheEventFileRotatesLikeTheLog) {
    LocalAnalyticsService service(game.dataPath(), /*maxBytes=*/300);
    // No manager is used here, so the test starts the check itself and ignores the answer.
    service.CheckDependencies([](AnalyticsStatus) {});
    service.WaitForChecks();
    // One line takes over 100 bytes, so twenty of them pass the 300-byte limit several times.
    for (int level = 0; level < 20; ++level)
        service.LogEvent("level_complete", {{"level", std::int64_t{level}}});
    const std::string events = service.path();
    EXPECT_LE(std::filesystem::file_size(events), 300u);
    EXPECT_TRUE(std::filesystem::exists(events + ".1"));
    // A missing file becomes an empty text, which fails the search below. The newest event must be
    // in the current file, not in the one rotated away.
    const std::string last = ReadWholeFile(events).value_or("");
    EXPECT_NE(last.find(R"("value":19)"), std::string::npos) << last;
}

}  // namespace
}  // namespace luvora
