// Settings store, seeded random numbers, the log's sinks and the application state.
#include "engine/FileSystem.h"
#include "support/FileFaults.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Checks engine services by what they leave behind: files in a temporary folder, log lines and
// recorded state. The settings tests start one engine after another on the same folder, with
// blocks that end an engine's life before the next one starts, so the later one has to read
// everything back from disk. OptionsIn points an engine at such a folder.
EngineOptions OptionsIn(const std::string& folder) {
    EngineOptions options;
    options.dataPath = folder;
    return options;
}

TEST(SettingsStore, PersistsStringsAndSurvivesADamagedFile) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    {
        HeadlessGame game(OptionsIn(folder));
        EXPECT_EQ(PlayerPrefs::GetString("NotifForDay", "none"), "none");
        PlayerPrefs::SetString("NotifForDay", "2026-12-23");
        PlayerPrefs::Save();
    }
    // Imitates a save that was cut off: a temporary file next to the settings with half an object
    // in it. The next start has to keep the value from the finished file and delete the leftover.
    std::ofstream(DurableTempPrefix(folder + "/settings.json") + ".77.0") << "{ cut short";
    {
        HeadlessGame game(OptionsIn(folder));
        EXPECT_EQ(PlayerPrefs::GetString("NotifForDay"), "2026-12-23");
        EXPECT_TRUE(testing::TemporaryFilesOf(folder + "/settings.json").empty());
    }
    std::ofstream(folder + "/settings.json") << "{ not json";
    {
        HeadlessGame game(OptionsIn(folder));
        EXPECT_EQ(PlayerPrefs::GetString("NotifForDay", "gone"), "gone");
        EXPECT_TRUE(game.log().Contains("damaged"));
    }
    std::filesystem::remove_all(folder);
}

TEST(SettingsStore, AFileThatCannotBeReadIsLeftAlone) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    std::ofstream(folder + "/settings.json") << R"({"NotifForDay": "2026-12-23"})";
    {
        // The fault must be in place before the game starts, as that is when the settings are
        // read. A file that can't be read may still hold good data, so the later Save mustn't
        // replace it.
        testing::ScopedFileFault fault(FileStep::Read, "settings.json", EIO);
        HeadlessGame game(OptionsIn(folder));
        EXPECT_TRUE(game.log().Contains("Cannot read the settings"));
        PlayerPrefs::SetString("NotifForDay", "2026-12-24");
        PlayerPrefs::Save();
    }
    HeadlessGame game(OptionsIn(folder));
    EXPECT_EQ(PlayerPrefs::GetString("NotifForDay"), "2026-12-23");
    std::filesystem::remove_all(folder);
}

TEST(Random, IsSeededAndStaysInItsRanges) {
    RandomSource a(7), b(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int value = a.Range(9, 13);
        EXPECT_EQ(value, b.Range(9, 13));
        ASSERT_GE(value, 9);
        ASSERT_LT(value, 13);  // the upper end is excluded
        sawLow |= value == 9;
        sawHigh |= value == 12;
        const glm::vec2 p = a.InsideUnitCircle();
        // The result is dropped, but the call is needed: it draws from b what a just drew, so both
        // sources stay in step for the next Range.
        b.InsideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Application, RecordsRequestsForThePlatform) {
    HeadlessGame game;
    Application::SetTargetFrameRate(60);
    Application::SetScreenSleepAllowed(false);
    Application::OpenURL("https://example.org/privacy");
    // Quit only records the request, so the engine is still there to be asked about it afterwards.
    Application::Quit();
    const ApplicationState& app = game.engine().app();
    EXPECT_EQ(app.targetFrameRate, 60);
    EXPECT_FALSE(app.screenSleepAllowed);
    ASSERT_EQ(app.openedUrls.size(), 1u);
    EXPECT_TRUE(app.quitRequested);
    EXPECT_EQ(Application::persistentDataPath(), game.dataPath());
}

TEST(Log, WritesToAFileSinkInTheDataFolder) {
    const std::string folder = HeadlessGame::MakeTempFolder();
    {
        EngineOptions options;
        options.dataPath = folder;
        Engine engine(options);  // logs to a file unless told otherwise
        Log::Warning("disk is {} full", 99);
    }
    EXPECT_NE(ReadWholeFile(folder + "/luvora.log").value_or("").find("[warning] disk is 99 full"),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(Engine, ADetachedEngineStandsAsideForEnginesOfATool) {
    HeadlessGame game;
    Engine& standing = game.engine();
    {
        // Hides the standing engine until the block ends. The tool engine has its own inner block,
        // so it is gone before its folder is removed and before the standing engine becomes
        // current again.
        const Engine::Detached detached;
        EXPECT_EQ(Engine::TryCurrent(), nullptr);  // a tool sees no engine in its way
        EngineOptions options;
        options.logToFile = false;
        options.dataPath = HeadlessGame::MakeTempFolder();
        {
            Engine tool(options);
            EXPECT_EQ(&Engine::Current(), &tool);
        }
        std::filesystem::remove_all(options.dataPath);
    }
    EXPECT_EQ(&Engine::Current(), &standing);
}

}  // namespace
}  // namespace luvora
