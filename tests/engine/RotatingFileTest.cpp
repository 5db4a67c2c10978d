// Size-capped append files: rotation order, the kept window, and the game log using it.
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/RotatingFile.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace luvora {
namespace {

using testing::HeadlessGame;

// Line ends are stripped, and a file that cannot be opened gives an empty list, so a missing file
// fails a comparison with expected lines.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Rotation : public ::testing::Test {
protected:
    ~Rotation() override { std::filesystem::remove_all(folder); }
    // `path` is built from `folder`, so this order of declaration matters.
    std::string folder = HeadlessGame::MakeTempFolder();
    std::string path = folder + "/events.log";
};

TEST_F(Rotation, KeepsTheNewestLinesInOrderAcrossTheCurrentAndThreeOldFiles) {
    RotatingFile file(path, /*maxBytes=*/100, /*keptFiles=*/3);
    ASSERT_TRUE(file.Open());
    // Counting from 1000 keeps every number at four digits: nine characters and a line end.
    for (int i = 0; i < 100; ++i) file.AppendLine("line " + std::to_string(1000 + i));  // 10 bytes each

    EXPECT_FALSE(std::filesystem::exists(file.OldPath(4)));
    std::vector<std::string> kept;
    // A higher number means an older file, so going from 3 down to 1 and then to the current file
    // gives the lines in the order they were written.
    for (const std::string& name : {file.OldPath(3), file.OldPath(2), file.OldPath(1), path}) {
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        EXPECT_LE(std::filesystem::file_size(name), 100u) << name;
        for (const std::string& line : Lines(name)) kept.push_back(line);
    }
    // Ten lines fill a file exactly; the last 40 lines survive, oldest first, none torn.
    ASSERT_EQ(kept.size(), 40u);
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], "line " + std::to_string(1060 + i));
}

TEST_F(Rotation, AFileLeftByAnEarlierRunCountsTowardTheCap) {
    std::ofstream(path) << std::string(95, 'x') << '\n';  // 96 bytes from the last run
    RotatingFile file(path, 100, 3);
    ASSERT_TRUE(file.Open());
    // The new line needs 8 bytes, and 96 + 8 is over 100, so the old file is moved aside before
    // the line is written. Had the count started at 0 on opening, both would share one file.
    file.AppendLine("new run");
    EXPECT_EQ(Lines(file.OldPath(1)), std::vector<std::string>{std::string(95, 'x')});
    EXPECT_EQ(Lines(path), std::vector<std::string>{"new run"});
}

TEST_F(Rotation, ALineLongerThanTheCapIsKeptInAFileOfItsOwn) {
    RotatingFile file(path, 10, 1);
    ASSERT_TRUE(file.Open());
    file.AppendLine("short");
    // This line takes 51 bytes and can fit in no file, so it is written whole after "short" has
    // been rotated out. The next line rotates again, and with one old file kept, the long line
    // takes the place of "short".
    file.AppendLine(std::string(50, 'y'));
    file.AppendLine("next");
    EXPECT_EQ(Lines(file.OldPath(1)), std::vector<std::string>{std::string(50, 'y')});
    EXPECT_EQ(Lines(path), std::vector<std::string>{"next"});
    EXPECT_FALSE(std::filesystem::exists(file.OldPath(2)));
}

TEST_F(Rotation, AnUnwritableFolderLeavesTheFileClosedAndQuiet) {
    RotatingFile file(folder + "/missing/sub/events.log", 100, 3);
    // Open does not create missing folders. AppendLine must then do nothing, so that a game
    // without a writable log can still run.
    EXPECT_FALSE(file.Open());
    file.AppendLine("lost");  // no crash, nothing created
    EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

// Lines are made on the stack up to Log::kInlineChars; a longer one must still arrive whole.
TEST_F(Rotation, TheFileSinkWritesShortAndOverlongFormattedLinesWhole) {
    const auto sink = std::make_shared<FileSink>(path);
    ASSERT_TRUE(sink->IsOpen());
    // Three times the inline size, so the line cannot fit on the stack whatever the limit is set
    // to.
    const std::string longText(3 * Log::kInlineChars, 'q');
    {
        ScopedLogCapture quiet;  // keeps the console out of the test's output
        Log::AddSink(sink);
        // 8.25 has an exact binary form, so the text does not depend on rounding.
        Log::Info("Not enough force to break : {}", 8.25f);
        Log::Warning("{}: {}", "long", longText);
        Log::RemoveSink(sink);
        EXPECT_TRUE(quiet.Sink().Contains("long: " + longText));
    }
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"[info] Not enough force to break : 8.25",
                                                     "[warning] long: " + longText}));
}

TEST_F(Rotation, TheGameLogRotatesAMegabyteLeftByEarlierRuns) {
    const std::string log = folder + "/luvora.log";
    // With its line end the old log is 9 bytes under the cap. The warning takes 26, so the first
    // write has to rotate.
    std::ofstream(log) << std::string(RotatingFile::kDefaultMaxBytes - 10, 'z') << '\n';
    {
        EngineOptions options;
        options.dataPath = folder;
        // The engine opens luvora.log in the data folder by itself. The scope ends its life before
        // the files are examined.
        Engine engine(options);
        Log::Warning("disk is {} full", 99);
    }
    EXPECT_EQ(std::filesystem::file_size(log + ".1"), RotatingFile::kDefaultMaxBytes - 9);
    EXPECT_EQ(Lines(log), std::vector<std::string>{"[warning] disk is 99 full"});
}

}  // namespace
}  // namespace luvora
