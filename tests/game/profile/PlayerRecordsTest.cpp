// Best times: new bests only, kept apart by mode, written whole and read back, damaged files.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"

#include "game/profile/DamagedSaveCopies.h"
#include "game/profile/PlayerRecords.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using test::DataFolder;
namespace fs = std::filesystem;

// 2026-12-25 12:00 UTC: the same local date in every time zone from UTC-11 to UTC+11.
constexpr std::time_t kChristmas = 1798200000;

// The stream is a temporary, so it is flushed and closed when this statement ends. The file is
// therefore complete before a caller builds a PlayerRecords on its folder. Binary mode keeps the
// bytes exact for the later comparisons with ReadText.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PlayerRecords, OnlyAFasterRunIsANewBestAndEachModeAndChoiceHasItsOwn) {
    DataFolder folder;
    PlayerRecords records(folder.path());
    EXPECT_FALSE(records.BestLevel(3));
    EXPECT_TRUE(records.OfferLevel(3, 12.3456f, RunMode::Normal, kChristmas));   // the first win
    // The stored time is rounded to milliseconds, so 12.3456 is kept as 12.346. The raw 12.3456 is
    // smaller than that, and this repeat would count as a new best if the offer were compared
    // before rounding it.
    EXPECT_FALSE(records.OfferLevel(3, 12.3456f, RunMode::Normal, kChristmas));  // a tie is no best
    EXPECT_FALSE(records.OfferLevel(3, 20.0f, RunMode::Normal, kChristmas));
    EXPECT_EQ(records.BestLevel(3), (RecordTime{12.346f, "2026-12-25"}));
    EXPECT_TRUE(records.OfferLevel(3, 11.0f, RunMode::Normal, kChristmas));
    EXPECT_EQ(records.BestLevel(3)->seconds, 11.0f);

    // Assisted runs never beat or hide the normal best, and endless choices are apart.
    EXPECT_TRUE(records.OfferLevel(3, 30.0f, RunMode::Assist, kChristmas));
    // The assisted 30.0 was accepted above although it is slower than 11.0, because the assisted
    // slot for level 3 was still empty. Asking without a mode gives the normal best.
    EXPECT_EQ(records.BestLevel(3)->seconds, 11.0f);
    EXPECT_EQ(records.BestLevel(3, RunMode::Assist)->seconds, 30.0f);
    EXPECT_FALSE(records.BestLevel(4));
    EXPECT_TRUE(records.OfferEndless(2, 3, 40.0f, RunMode::Normal, kChristmas));
    // One part of the key changes at a time: the second number, then the first, then the mode.
    // Each miss shows that this part alone is enough to separate two records.
    EXPECT_FALSE(records.BestEndless(2, 2));
    EXPECT_FALSE(records.BestEndless(3, 3));
    EXPECT_FALSE(records.BestEndless(2, 3, RunMode::Assist));
    EXPECT_EQ(records.BestEndless(2, 3)->seconds, 40.0f);

    // Times that no run can have are refused.
    for (float bad : {-1.0f, std::nanf(""), INFINITY})
        EXPECT_FALSE(records.OfferLevel(5, bad, RunMode::Normal));
    EXPECT_FALSE(records.OfferLevel(-1, 5.0f, RunMode::Normal));
    // Level 5 was still empty, so a valid time would have been taken as a first win. Finding it
    // empty here shows that the negative, NaN and infinite times were refused for their value and
    // left no entry behind.
    EXPECT_FALSE(records.BestLevel(5));
}

TEST(PlayerRecords, EveryRecordIsOnDiskWholeAndReadsBackAtTheNextStart) {
    DataFolder folder;
    {
        // The inner scope ends this object before a second one opens the folder, so what the
        // second one knows can only have come from disk.
        PlayerRecords records(folder.path());
        records.OfferLevel(2, 9.5f, RunMode::Normal, kChristmas);
        records.OfferLevel(13, 61.25f, RunMode::Assist, kChristmas);
        records.OfferEndless(0, 1, 33.333f, RunMode::Normal, kChristmas);
        records.OfferEndless(1, 4, 100.0f, RunMode::Assist, kChristmas);
        records.OfferMaze("LV-7Q2K-9", 3, 42.5f, RunMode::Normal, kChristmas);
        EXPECT_FALSE(records.OfferMaze("../../etc", 3, 1.0f, RunMode::Normal, kChristmas))
            << "not a maze code";
        // This has to succeed before the files are looked at. A failed save then stops the test
        // here and does not show up as confusing mismatches further down.
        ASSERT_TRUE(records.Flush().IsOk());
        // The backup is a whole copy too, and no temporary file is left beside them.
        EXPECT_EQ(test::ReadText(records.backupPath()), test::ReadText(records.path()));
        // The loop only limits which names may be present. That both files exist follows from the
        // comparison above, since ReadText reports a failure for a file it cannot open.
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "records.json" || name == "records.json.backup") << name;
        }
    }
    // The file is parsed here without PlayerRecords, which pins the layout on disk. A change made
    // to the writer and the reader together would pass the read-back below but fail here.
    const nlohmann::json onDisk = nlohmann::json::parse(test::ReadText(folder.path() + "/records.json"));
    EXPECT_EQ(onDisk["version"], 1);
    EXPECT_EQ(onDisk["levels"][0]["level"], 2);
    EXPECT_EQ(onDisk["levels"][0]["date"], "2026-12-25");

    PlayerRecords again(folder.path());
    EXPECT_EQ(again.BestLevel(2), (RecordTime{9.5f, "2026-12-25"}));
    EXPECT_EQ(again.BestLevel(13, RunMode::Assist)->seconds, 61.25f);
    // Level 13 was won only with assistance, so the mode has to survive the trip through the file
    // too.
    EXPECT_FALSE(again.BestLevel(13));
    EXPECT_EQ(again.BestEndless(0, 1)->seconds, 33.333f);
    EXPECT_EQ(again.BestEndless(1, 4, RunMode::Assist)->seconds, 100.0f);
    EXPECT_EQ(again.BestMaze("LV-7Q2K-9", 3), (RecordTime{42.5f, "2026-12-25"}));
    EXPECT_FALSE(again.BestMaze("LV-7Q2K-9", 2));
    EXPECT_FALSE(again.BestMaze("LV-7Q2K-9", 3, RunMode::Assist));
}

TEST(PlayerRecords, AFailedWriteLeavesTheLastFileByteForByteAndIsLogged) {
    DataFolder folder;
    testing::HeadlessGame game;  // captures the log
    PlayerRecords records(folder.path());
    // This first save has to succeed, because the test needs a good file for the failing save to
    // threaten.
    records.OfferLevel(2, 20.0f, RunMode::Normal, kChristmas);
    ASSERT_TRUE(records.Flush().IsOk());
    const std::string before = test::ReadText(records.path());
    {
        // The fault makes the write step for records.json fail with a full disk, and only inside
        // this block. The reads after it work on the real file.
        testing::ScopedFileFault fault(FileStep::Write, "records.json", ENOSPC);
        EXPECT_TRUE(records.OfferLevel(2, 10.0f, RunMode::Normal, kChristmas));  // still the best in play
    }
    EXPECT_EQ(test::ReadText(records.path()), before);
    EXPECT_TRUE(game.log().Contains("Records: cannot save"));
    // A new object sees 20.0 from disk, although the faster 10.0 was accepted in memory. A failed
    // save costs the new time at the next start, not the older one.
    EXPECT_EQ(PlayerRecords(folder.path()).BestLevel(2)->seconds, 20.0f);
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. The text is the file's whole content.
struct DamagedRecords {
    const char* name;
    const char* text;
};

class DamagedRecordsFile : public ::testing::TestWithParam<DamagedRecords> {};

TEST_P(DamagedRecordsFile, IsKeptAsideLoggedAndTheRecordsStartFresh) {
    DataFolder folder;
    // The game comes before the records so that messages logged while they load are captured.
    testing::HeadlessGame game;
    const std::string path = folder.path() + "/records.json";
    WriteText(path, GetParam().text);
    PlayerRecords records(folder.path());
    // Level 2 is the slot that the damaged level lists fill, so a partly accepted file would show
    // here. TwiceTheSameLevel offers 9 and 8 for it, and neither may be picked.
    EXPECT_FALSE(records.BestLevel(2));
    EXPECT_FALSE(records.BestEndless(0, 1));
    EXPECT_TRUE(game.log().Contains("starting fresh"));
    const std::vector<std::string> copies = DamagedCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::ReadText(copies[0]), GetParam().text);
    // The next best writes a sound file and leaves the kept copy alone.
    EXPECT_TRUE(records.OfferLevel(2, 5.0f, RunMode::Normal, kChristmas));
    // A separate object reads the new file, which proves that it parses and holds the time, not
    // just that memory does.
    EXPECT_EQ(PlayerRecords(folder.path()).BestLevel(2)->seconds, 5.0f);
    EXPECT_EQ(test::ReadText(copies[0]), GetParam().text);
}

// The time is written as a whole number, and the fallback test expects it to read as 9.0f, so a
// time needs no decimal point.
constexpr const char* kGood = R"({"version":1,"levels":[{"level":2,"seconds":9,"date":"2026-12-25"}]})";

// Damage ranges from broken syntax to sound JSON with one wrong value. TextTime shows that a
// quoted number is not converted. In HugeBallCount, 99999999999 does not fit in 32 bits; cut down
// to them it would pass as 1215752191, so the range has to be checked before narrowing. The last
// argument turns the name field into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedRecordsFile,
    ::testing::Values(
        DamagedRecords{"Empty", ""}, DamagedRecords{"NotJson", "{\"version\":1,"},
        DamagedRecords{"NotAnObject", "[1,2]"}, DamagedRecords{"NoVersion", R"({"levels":[]})"},
        DamagedRecords{"LaterVersion", R"({"version":2,"levels":[]})"},
        DamagedRecords{"UnknownKey", R"({"version":1,"ghosts":[]})"},
        DamagedRecords{"NegativeTime",
                       R"({"version":1,"levels":[{"level":2,"seconds":-3,"date":"2026-12-25"}]})"},
        DamagedRecords{"TextTime",
                       R"({"version":1,"levels":[{"level":2,"seconds":"9","date":"2026-12-25"}]})"},
        DamagedRecords{"BadDate", R"({"version":1,"levels":[{"level":2,"seconds":9,"date":"Christmas"}]})"},
        DamagedRecords{"NoLevel", R"({"version":1,"levels":[{"seconds":9,"date":"2026-12-25"}]})"},
        DamagedRecords{
            "TwiceTheSameLevel",
            R"({"version":1,"levels":[{"level":2,"seconds":9,"date":"2026-12-25"},{"level":2,"seconds":8,"date":"2026-12-25"}]})"},
        DamagedRecords{
            "HugeBallCount",
            R"({"version":1,"endless":[{"shape":0,"balls":99999999999,"seconds":9,"date":"2026-12-25"}]})"},
        DamagedRecords{"ListNotArray", R"({"version":1,"endless":{"shape":0}})"},
        DamagedRecords{
            "NotAMazeCode",
            R"({"version":1,"mazes":[{"code":"LV-../x","balls":1,"seconds":9,"date":"2026-12-25"}]})"}),
    [](const ::testing::TestParamInfo<DamagedRecords>& test) { return std::string(test.param.name); });

TEST(PlayerRecords, ADamagedFileFallsBackToTheBackupWhenThatReads) {
    DataFolder folder;
    testing::HeadlessGame game;
    WriteText(folder.path() + "/records.json", "{\"vers");  // a power cut's cut file
    WriteText(folder.path() + "/records.json.backup", kGood);
    PlayerRecords records(folder.path());
    // The main file stops inside its first key, so the 9.0 can only come from the backup.
    EXPECT_EQ(records.BestLevel(2)->seconds, 9.0f);
    EXPECT_TRUE(game.log().Contains("restored from"));
    ASSERT_TRUE(records.Flush().IsOk());
    EXPECT_EQ(PlayerRecords(folder.path()).BestLevel(2)->seconds, 9.0f);  // the file is whole again
}

TEST(PlayerRecords, AFolderInPlaceOfTheFileIsLeftAloneAndNothingIsWritten) {
    DataFolder folder;
    testing::HeadlessGame game;
    fs::create_directory(folder.path() + "/records.json");
    // The file inside makes the folder non-empty, so a plain remove or rename over it would fail,
    // and a recursive delete would be noticed below.
    WriteText(folder.path() + "/records.json/keep", "x");
    PlayerRecords records(folder.path());
    EXPECT_TRUE(records.OfferLevel(2, 5.0f, RunMode::Normal, kChristmas));
    // With saving switched off, Flush still reports success, and the offer above is still accepted
    // in memory.
    ASSERT_TRUE(records.Flush().IsOk());
    EXPECT_TRUE(fs::is_directory(folder.path() + "/records.json"));
    EXPECT_TRUE(fs::exists(folder.path() + "/records.json/keep"));
    EXPECT_TRUE(game.log().Contains("best times are not saved in this run"));
}

TEST(PlayerRecords, EraseForgetsEverythingAndLeavesNoFile) {
    DataFolder folder;
    PlayerRecords records(folder.path());
    records.OfferLevel(2, 5.0f, RunMode::Normal, kChristmas);
    // No Flush stands between the offer and the erase, so a save asked for just before must not
    // bring the files back.
    records.Erase();
    ASSERT_TRUE(records.Flush().IsOk());
    EXPECT_FALSE(records.BestLevel(2));
    EXPECT_FALSE(fs::exists(records.path()));
    EXPECT_FALSE(fs::exists(records.backupPath()));
}

TEST(PlayerRecords, EachDataFolderIsItsOwnPlayer) {
    DataFolder first, second;
    {
        // Current() follows the running game's data folder. Each game is destroyed at the end of
        // its block, before the next one starts.
        auto game = first.StartGame();
        PlayerRecords::Current().OfferLevel(4, 7.0f, RunMode::Normal, kChristmas);
        EXPECT_EQ(PlayerRecords::Current().path(), first.path() + "/records.json");
    }
    {
        auto game = second.StartGame();
        EXPECT_FALSE(PlayerRecords::Current().BestLevel(4));
    }
    auto game = first.StartGame();
    // This third game restarts on the first folder. The test never calls Flush, so the 7.0 must
    // have reached disk by the time the first game ended.
    EXPECT_EQ(PlayerRecords::Current().BestLevel(4)->seconds, 7.0f);
}

TEST(PlayerRecords, TimesShowAsMinutesSecondsAndTenths) {
    EXPECT_EQ(FormatRecordTime(0.0f), "0:00.0");
    EXPECT_EQ(FormatRecordTime(7.44f), "0:07.4");
    // Rounding to tenths comes before the split into minutes: 59.96 becomes 60.0 and then 1:00.0.
    // Splitting first would show 0:60.0.
    EXPECT_EQ(FormatRecordTime(59.96f), "1:00.0");
    EXPECT_EQ(FormatRecordTime(125.0f), "2:05.0");
    // A negative time is shown as zero.
    EXPECT_EQ(FormatRecordTime(-3.0f), "0:00.0");
}

}  // namespace
}  // namespace luvora
