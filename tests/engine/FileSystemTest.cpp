// Whole-file reads that tell errors from content, replacements that never publish half a file,
// the writer thread's flushes and backups, and the data folder's lock.
#include "engine/CoalescingFileWriter.h"
#include "engine/DataFolderLock.h"
#include "engine/FileSystem.h"
#include "support/FileFaults.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <thread>

namespace luvora {
namespace {

namespace fs = std::filesystem;
using testing::ScopedFileFault;
using testing::TemporaryFilesOf;

/// A temporary folder removed at the end of the test.
struct Folder {
    Folder() : path(testing::HeadlessGame::MakeTempFolder()) {}
    ~Folder() {
        // The error_code overload reports a failed removal through its argument. The throwing
        // overload would end the program if it failed inside a destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

TEST(FileSystem, ReadingTellsContentMissingFolderAndErrorsApart) {
    Folder folder;
    const std::string file = folder.File("file.dat");
    std::ofstream(file, std::ios::binary) << std::string(40000, 'x');  // more than one read
    fs::create_directory(folder.File("folder.dat"));

    FileRead read = ReadFile(file);
    EXPECT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.bytes, std::string(40000, 'x'));
    EXPECT_EQ(ReadFile(folder.File("none.dat")).outcome, ReadOutcome::Missing);
    EXPECT_EQ(ReadFile(folder.File("folder.dat")).outcome, ReadOutcome::IsFolder);
    // `skip` is how many matching steps succeed before the fault strikes, so 1 lets the first
    // block through and fails the second read.
    struct Case {
        FileStep step;
        int error;
        int skip;
    };
    // An error on the first read, after a first good block, and when opening.
    for (const Case& c :
         {Case{FileStep::Read, EIO, 0}, Case{FileStep::Read, EIO, 1}, Case{FileStep::Open, EACCES, 0}}) {
        // The fault lasts for one pass of the loop, so the cases do not add up.
        ScopedFileFault fault(c.step, "file.dat", c.error, c.skip);
        read = ReadFile(file);
        EXPECT_EQ(read.outcome, ReadOutcome::Failed) << "skip " << c.skip;
        EXPECT_NE(read.error.find(std::strerror(c.error)), std::string::npos) << read.error;
        // With skip 1 a good block had already been read. It must be dropped, or a caller that
        // ignores the outcome would take the start of the file for all of it.
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(ReadWholeFile(file), std::nullopt);  // never a short file taken as the content
    }
}

TEST(FileSystem, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
    Folder folder;
    const std::string file = folder.File("file.dat");
    ASSERT_EQ(WriteFileDurably(file, "old").Reason(), "");
    // Each pass breaks one step of the replacement. The old content must survive all four, so
    // every pass starts from the same "old" file.
    for (const FileStep step : {FileStep::Open, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        {
            ScopedFileFault fault(step, "file.dat", step == FileStep::Write ? ENOSPC : EIO);
            EXPECT_FALSE(WriteFileDurably(file, "new")) << static_cast<int>(step);
            // Sync is left out for ReplaceFileAtomically: a replacement that does not fail at that
            // step would publish "new" and spoil the check for "old" below.
            if (step != FileStep::Sync) {
                EXPECT_FALSE(ReplaceFileAtomically(file, "new"));
            }
        }
        // The fault has gone out of scope by now, so this read sees the real file.
        EXPECT_EQ(ReadWholeFile(file), "old");
        EXPECT_TRUE(TemporaryFilesOf(file).empty());
    }
}

TEST(FileSystem, ConcurrentWritersNeverPublishAnEmptyOrMixedFile) {
    // Two savers of one file (two copies of the game, or a tool beside the game): each must
    // publish only whole files of its own, whatever the other does meanwhile.
    Folder folder;
    const std::string file = folder.File("PlayerInfo.dat");
    // The two contents differ in both letter and length, so an empty, shortened or mixed file
    // equals neither and is counted as bad.
    const std::string a(3000, 'a'), b(1000, 'b');
    ASSERT_EQ(WriteFileDurably(file, a).Reason(), "");
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    const auto saver = [&](const std::string& bytes, bool durable) {
        for (int i = 0; i < 300; ++i) {
            const Status written =
                durable ? WriteFileDurably(file, bytes) : ReplaceFileAtomically(file, bytes);
            // A failed Status converts to false, so this adds one for each failure. The counter is
            // atomic because both savers add to it.
            failures += !written;
        }
    };
    // These are plain integers because the reader thread alone changes them, and they are looked
    // at here after it has been joined.
    int reads = 0, bad = 0;
    std::thread reader([&] {
        while (!done) {
            const auto bytes = ReadWholeFile(file);
            ++reads;
            bad += !bytes || (*bytes != a && *bytes != b);
        }
    });
    // One saver uses the plain replacement and the other the durable one, so the two functions are
    // also tested against each other.
    std::thread first(saver, a, false), second(saver, b, true);
    first.join();
    second.join();
    // Set after both savers have finished, so the reader keeps checking for as long as anything is
    // being written.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_TRUE(TemporaryFilesOf(file).empty());
}

TEST(FileSystem, OnlyTheTemporaryFilesOfTheFileAreRemovedAsUnfinished) {
    Folder folder;
    const std::string file = folder.File("PlayerInfo.dat");
    // Two names are leftovers of this file: the bare .tmp and the one with numbers after it. The
    // .tmpfile name merely starts alike, and the settings.json leftover belongs to another file
    // that may be in the middle of a save.
    for (const char* name : {"PlayerInfo.dat", "PlayerInfo.dat.tmp", "PlayerInfo.dat.tmp.123.0",
                             "PlayerInfo.dat.backup", "PlayerInfo.dat.tmpfile", "settings.json.tmp.1.2"}) {
        std::ofstream(folder.File(name)) << name;
    }
    auto removed = RemoveUnfinishedWrites(file);
    // Sorting keeps the test from depending on the order in which the folder lists its files.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{folder.File("PlayerInfo.dat.tmp"),
                                                 folder.File("PlayerInfo.dat.tmp.123.0")}));
    for (const char* kept :
         {"PlayerInfo.dat", "PlayerInfo.dat.backup", "PlayerInfo.dat.tmpfile", "settings.json.tmp.1.2"}) {
        EXPECT_TRUE(fs::exists(folder.File(kept))) << kept;
    }
}

TEST(CoalescingFileWriter, TheFileIsNewAtOnceAndTheBackupAfterTheFlush) {
    Folder folder;
    const std::string file = folder.File("PlayerInfo.dat"), backup = file + ".backup";
    CoalescingFileWriter writer(file, backup);
    for (int generation = 1; generation <= 200; ++generation) {
        ASSERT_EQ(writer.Replace(std::to_string(generation)).Reason(), "");
        // There is no Flush between the two calls, so Replace itself must have put the new content
        // in place before it returned.
        ASSERT_EQ(ReadWholeFile(file), std::to_string(generation));  // whole and new on return
    }
    EXPECT_EQ(writer.Flush().Reason(), "");
    EXPECT_EQ(ReadWholeFile(backup), "200");
    // A successful Flush means that flushed() has caught up with replaced(). The backup then holds
    // generation 200, the last one.
    EXPECT_EQ(writer.flushed(), 200u);
    EXPECT_EQ(writer.replaced(), 200u);
    EXPECT_TRUE(TemporaryFilesOf(file).empty());
    EXPECT_TRUE(TemporaryFilesOf(backup).empty());
}

TEST(CoalescingFileWriter, AFailedFlushIsReportedAndKeepsTheBackupOfTheLastFlush) {
    Folder folder;
    const std::string file = folder.File("PlayerInfo.dat"), backup = file + ".backup";
    CoalescingFileWriter writer(file, backup);
    ASSERT_EQ(writer.Replace("first").Reason(), "");
    ASSERT_EQ(writer.Flush().Reason(), "");
    {
        // The fault must be in place before Replace. Otherwise the writer thread could flush
        // "second" first and move the backup on.
        ScopedFileFault fault(FileStep::Sync, "PlayerInfo.dat", EIO);
        // Replace still succeeds, because the sync that fails belongs to the flush.
        ASSERT_EQ(writer.Replace("second").Reason(), "");
        const Status flushed = writer.Flush();
        ASSERT_FALSE(flushed);
        EXPECT_NE(flushed.Reason().find("Input/output error"), std::string::npos) << flushed.Reason();
        EXPECT_TRUE(writer.TakeFlushError());  // reported once
    }
    // The two files now differ on purpose: the main file has the newest content, and the backup
    // has the last content known to have been flushed. The count stays at 1 for the same reason.
    EXPECT_EQ(ReadWholeFile(file), "second");
    EXPECT_EQ(ReadWholeFile(backup), "first");
    EXPECT_EQ(writer.flushed(), 1u);
}

TEST(DataFolderLock, OneHolderAtATimeAndReadersLeaveFoldersAlone) {
    Folder folder;
    {
        DataFolderLock first(folder.path);
        ASSERT_TRUE(first.held()) << first.error();
        DataFolderLock second(folder.path);  // another open of the file: as a second process
        EXPECT_EQ(second.state(), DataFolderLock::State::Busy);
        EXPECT_NE(DataFolderLock::BusyMessage(folder.path).find("already running"), std::string::npos);
    }
    // The inner scope has ended and released the lock. This temporary holder lets go again at the
    // end of the statement.
    EXPECT_TRUE(DataFolderLock(folder.path).held());  // released with its holder

    Folder other;  // never used by the game: a tool does not leave a lock file in it
    // Passing false asks for no lock file to be created. Without one there is nothing to lock, and
    // the state is Failed, which differs from Busy.
    EXPECT_EQ(DataFolderLock(other.path, false).state(), DataFolderLock::State::Failed);
    EXPECT_FALSE(fs::exists(other.File("luvora.lock")));
    // Permission to create the lock file does not extend to the folder around it.
    EXPECT_EQ(DataFolderLock(folder.File("missing"), true).state(), DataFolderLock::State::Failed);
}

}  // namespace
}  // namespace luvora
