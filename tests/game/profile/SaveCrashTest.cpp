// A process killed at any moment of a save leaves a profile that loads: the old one or the new.
#include "ProfileSceneSupport.h"
#include "ProfileTestSupport.h"
#include "SaveCrashProfile.h"

#include "engine/FileSystem.h"
#include "game/profile/SaveFileCodec.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

extern char** environ;

namespace luvora {
namespace {

/// Starts the saving child on `folder`; returns its pid once it has finished its first save,
/// or -1 with the reason in `why`.
pid_t StartSavingChild(const std::string& folder, std::string& why) {
    int ready[2];
    if (::pipe(ready) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    std::string program = LUVORA_SAVE_CRASH_CHILD;
    char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    char line[8] = {};
    const bool isReady = spawned == 0 && ::read(ready[0], line, sizeof line) > 0;
    ::close(ready[0]);
    if (spawned != 0) {
        why = "posix_spawn " + program + ": " + std::strerror(spawned);
        return -1;
    }
    if (!isReady) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        why = "the child ended before its first save: " +
              (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status)));
        return -1;
    }
    return pid;
}

int Rounds() {
    const char* rounds = std::getenv("LUVORA_SAVE_CRASH_ROUNDS");  // tools/save-crash-test.sh
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 200;
}

TEST(SaveManagerCrash, AKillDuringSavesLeavesTheOldOrTheNewProfile) {
    test::DataFolder folder;
    const std::string file = folder.SaveFile();
    const auto first = SaveFileCodec::Write(crash::CrashProfile(0));
    ASSERT_EQ(
        WriteFileDurably(file, std::string_view(reinterpret_cast<const char*>(first.data()), first.size()))
            .Reason(),
        "");
    std::mt19937 random(20261223);
    // A save takes a few milliseconds here (fsync); kills land anywhere inside a few of them.
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 6000);
    std::int32_t generation = 0;
    int cutMidSave = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        std::string why;
        const pid_t child = StartSavingChild(folder.path(), why);
        ASSERT_GT(child, 0) << "round " << round << ": " << why;
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself (round " << round << ")";
        cutMidSave += !testing::TemporaryFilesOf(file).empty();

        // The file itself, as written: exactly one whole generation, never older than before.
        PlayerData onDisk;
        const ProfileStatus read = SaveFileCodec::Read(test::ReadBytes(file), onDisk);
        ASSERT_TRUE(read) << "round " << round << ": " << read.Reason();
        ASSERT_GT(onDisk.currentCoin, generation) << "round " << round << " lost a finished save";
        test::ExpectSameProfile(onDisk, crash::CrashProfile(onDisk.currentCoin));
        // The backup, when there is one yet, is a whole generation no newer than the file.
        if (std::filesystem::exists(file + ".backup")) {
            PlayerData backup;
            const ProfileStatus backupRead = SaveFileCodec::Read(test::ReadBytes(file + ".backup"), backup);
            ASSERT_TRUE(backupRead) << "round " << round << ": backup: " << backupRead.Reason();
            EXPECT_LE(backup.currentCoin, onDisk.currentCoin);
            test::ExpectSameProfile(backup, crash::CrashProfile(backup.currentCoin));
        }
        if (::testing::Test::HasFailure()) FAIL() << "round " << round;
        generation = onDisk.currentCoin;
    }
    // The next start clears what the last kill left and loads the last whole profile.
    auto game = folder.StartGame();
    SaveManager* store = test::LoadProfileScene(*game);
    EXPECT_TRUE(testing::TemporaryFilesOf(file).empty());
    test::ExpectSameProfile(store->ToPlayerData(), crash::CrashProfile(generation));
    RecordProperty("generations", generation);
    RecordProperty("cutMidSave", cutMidSave);
    std::printf(
        "%d kills, %d saves in all, %d kills left temporary files (a write cut short or a replaced "
        "generation not yet freed)\n",
        rounds, generation, cutMidSave);
}

TEST(SaveManagerCrash, TwoSaversOnOneFolderNeverPublishAnEmptyOrHalfFile) {
    // Two copies saving at once (before the data folder was locked, two games; now a game and
    // a second writer): a reader and the kills must only ever find whole profiles.
    test::DataFolder folder;
    const std::string file = folder.SaveFile();
    const auto first = SaveFileCodec::Write(crash::CrashProfile(0));
    ASSERT_EQ(
        WriteFileDurably(file, std::string_view(reinterpret_cast<const char*>(first.data()), first.size()))
            .Reason(),
        "");
    int reads = 0;
    for (int round = 0; round < 15; ++round) {
        std::string why;
        // Killed however the round ends: a failed assertion must not leave a saver running.
        struct Killed {
            pid_t pid;
            ~Killed() {
                if (pid <= 0) return;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        };
        {
            const Killed a{StartSavingChild(folder.path(), why)};
            ASSERT_GT(a.pid, 0) << why;
            const Killed b{StartSavingChild(folder.path(), why)};
            ASSERT_GT(b.pid, 0) << why;
            for (int i = 0; i < 200; ++i, ++reads) {
                PlayerData onDisk;
                const ProfileStatus read = SaveFileCodec::Read(test::ReadBytes(file), onDisk);
                ASSERT_TRUE(read) << "round " << round << ", read " << i << ": " << read.Reason();
            }
        }
        PlayerData onDisk;
        ASSERT_TRUE(SaveFileCodec::Read(test::ReadBytes(file), onDisk)) << "round " << round;
        test::ExpectSameProfile(onDisk, crash::CrashProfile(onDisk.currentCoin));
    }
    RecordProperty("reads", reads);
}

}  // namespace
}  // namespace luvora
