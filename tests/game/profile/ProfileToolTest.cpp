// luvora-profile end to end: the built tool run as a child process on fixture files.
#include "ProfileTestSupport.h"

#include "engine/DataFolderLock.h"
#include "game/profile/ProfileJson.h"
#include "game/profile/SaveFileCodec.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace luvora {
namespace {

namespace fs = std::filesystem;

// exitCode is -1 when the command did not exit normally.
struct ToolResult {
    int exitCode;
    std::string out;
    std::string err;
};

class ProfileTool : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run in parallel out of each other's
        // folders. Process ids are reused, so an old folder of the same name is removed first.
        folder_ = fs::temp_directory_path() / ("luvora-profile-test-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    ToolResult Tool(const std::string& arguments) {
        const fs::path out = folder_ / "stdout.txt";
        const fs::path err = folder_ / "stderr.txt";
        // The arguments go into the shell command as they are, so callers must pass paths through
        // Quoted.
        const std::string command = std::string("'") + LUVORA_PROFILE_TOOL + "' " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        // system() waits for the command to end, so both output files are complete when they are
        // read. It returns a wait status, not the exit code, which is why the macros are needed.
        const int status = std::system(command.c_str());
        ToolResult run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadText(out.string()),
                       test::ReadText(err.string())};
        // The captured output is already in memory. Removing the files leaves the folder with only
        // what the test and the tool put there, which the file count in the first test depends on.
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // Single quotes keep spaces and shell characters literal, as long as the path has no single
    // quote itself.
    static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

    fs::path folder_;
};

TEST_F(ProfileTool, DumpsAndWritesTheRuntimesFiles) {
    const std::string golden = test::SaveFixture("golden/b_played_profile.dat");
    const ToolResult dump = Tool("dump " + Quoted(golden));
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    PlayerData printed;
    ASSERT_TRUE(ProfileJson::Parse(dump.out, printed));
    PlayerData expected;
    // The same file is read directly through the codec, so the tool's text is checked against a
    // result that did not pass through JSON.
    ASSERT_TRUE(SaveFileCodec::Read(test::ReadBytes(golden), expected));
    test::ExpectSameProfile(printed, expected);

    // The dump's own output, written back, is the runtime's file; nothing else is left behind.
    const fs::path json = folder_ / "profile.json";
    const fs::path written = folder_ / "PlayerInfo.dat";
    std::ofstream(json) << dump.out;
    const ToolResult write = Tool("write " + Quoted(json) + " " + Quoted(written));
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(test::ReadBytes(written.string()), test::ReadBytes(golden));
    // The two entries are profile.json and PlayerInfo.dat, so a leftover temporary file would make
    // the count three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(ProfileTool, WritingWaitsForTheGameToCloseReadingDoesNot) {
    const std::string golden = test::SaveFixture("golden/b_played_profile.dat");
    const fs::path json = folder_ / "profile.json";
    const fs::path save = folder_ / "PlayerInfo.dat";
    std::ofstream(json) << Tool("dump " + Quoted(golden)).out;
    // The target starts as a different profile from the one to be written, so both a refused and a
    // completed write can be recognised by the bytes.
    fs::copy_file(test::SaveFixture("golden/a_new_profile.dat"), save);
    const auto before = test::ReadBytes(save.string());
    {
        // The test process holds the lock, and the tool meets it as a separate process. The lock
        // is released at the end of this block, which the write after it needs.
        const DataFolderLock game(folder_.string());  // the game running on this folder
        ASSERT_TRUE(game.held());
        const ToolResult write = Tool("write " + Quoted(json) + " " + Quoted(save));
        EXPECT_EQ(write.exitCode, 1);
        EXPECT_NE(write.err.find("already running with this data folder"), std::string::npos) << write.err;
        EXPECT_EQ(test::ReadBytes(save.string()), before);
        EXPECT_EQ(Tool("dump " + Quoted(save)).exitCode, 0);
    }
    // The command is the same as the refused one, so the lock was the only thing in its way.
    EXPECT_EQ(Tool("write " + Quoted(json) + " " + Quoted(save)).exitCode, 0);
    EXPECT_EQ(test::ReadBytes(save.string()), test::ReadBytes(golden));
}

TEST_F(ProfileTool, DamagedInputFailsWithOneLineAndKeepsTheOldFile) {
    const ToolResult dump = Tool("dump " + Quoted(test::SaveFixture("bad/07_coin_as_single.dat")));
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_TRUE(dump.out.empty());
    EXPECT_NE(dump.err.find("currentCoin"), std::string::npos) << dump.err;
    // The first newline is also the last character, so the message is a single, finished line.
    EXPECT_EQ(dump.err.find('\n'), dump.err.size() - 1) << dump.err;

    const fs::path json = folder_ / "bad.json";
    const fs::path target = folder_ / "PlayerInfo.dat";
    // This is sound JSON with the wrong type for the coin, so the refusal comes from checking the
    // profile and not from the syntax.
    std::ofstream(json) << "{\"currentCoin\": true}";
    std::ofstream(target) << "previous";
    const ToolResult write = Tool("write " + Quoted(json) + " " + Quoted(target));
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err.find('\n'), write.err.size() - 1) << write.err;
    // The old content is plain text and not a profile, so even a write of default values would
    // have changed it.
    EXPECT_EQ(test::ReadText(target.string()), "previous");
}

}  // namespace
}  // namespace luvora
