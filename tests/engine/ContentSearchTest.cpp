// Finding content/: LUVORA_ROOT, the working folder upwards, then beside the executable.
#include "engine/Engine.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using testing::HeadlessGame;
namespace fs = std::filesystem;

// Each test builds its own small tree under a fresh temporary folder, so a result depends on the
// three arguments of FindContentRoot and not on where the tests are run.
class ContentRoot : public ::testing::Test {
protected:
    ~ContentRoot() override { fs::remove_all(top); }
    /// Makes `folder`/content/build.json and returns `folder`.
    std::string Content(const fs::path& folder) {
        fs::create_directories(folder / "content");
        std::ofstream(folder / "content" / "build.json") << R"({"scenes":[]})";
        return folder.string();
    }
    fs::path top = HeadlessGame::MakeTempFolder();
    // The comma expression creates the folder and then yields its path. It uses `top`, so it must
    // stay declared after it: members are initialised in declaration order.
    std::string elsewhere =
        (fs::create_directories(top / "home" / "player"), (top / "home" / "player").string());
};

TEST_F(ContentRoot, IsFoundBesideABuildTreeOrAnInstalledExecutable) {
    const std::string source = Content(top / "src" / "luvora");
    // The working folder leads nowhere, so the answer comes from the executable's path: apps,
    // debug and build are climbed to reach the source folder.
    const ContentSearch built = FindContentRoot("", elsewhere, source + "/build/debug/apps/luvora");
    EXPECT_TRUE(built.found);
    EXPECT_EQ(built.root, source);

    const std::string installed = Content(top / "usr" / "share" / "luvora");
    // No executable is created at this path. The search works from the path alone, going from
    // usr/bin to the neighbouring usr/share/luvora.
    const ContentSearch fromMenu = FindContentRoot("", elsewhere, (top / "usr" / "bin" / "luvora").string());
    EXPECT_TRUE(fromMenu.found);
    EXPECT_EQ(fromMenu.root, installed);
}

TEST_F(ContentRoot, TheWorkingFolderComesFirstAndTheVariableAlone) {
    const std::string project = Content(top / "project");
    const std::string other = Content(top / "other");
    // Both places would succeed here, through the parent of scripts and the parent of bin, so the
    // result shows which one is asked first.
    EXPECT_EQ(FindContentRoot("", project + "/scripts", other + "/bin/luvora").root, project);
    EXPECT_EQ(FindContentRoot(other, project, "").root, other);

    const ContentSearch typo = FindContentRoot(top.string() + "/nowhere", project, "");
    EXPECT_FALSE(typo.found);  // not quietly replaced by the copy in the working folder
    EXPECT_THAT(typo.Problem(), ::testing::HasSubstr(top.string() + "/nowhere"));
}

TEST_F(ContentRoot, WhenMissingTheProblemNamesEveryPlaceTried) {
    const ContentSearch missing = FindContentRoot("", elsewhere, (top / "opt" / "bin" / "luvora").string());
    EXPECT_FALSE(missing.found);
    const std::string problem = missing.Problem();
    for (const std::string& place :
         {elsewhere, (top / "opt" / "bin").string(), (top / "opt" / "share" / "luvora").string()})
        EXPECT_THAT(problem, ::testing::HasSubstr(place));
    EXPECT_THAT(problem, ::testing::HasSubstr("LUVORA_ROOT"));
    // Even with no variable and no executable path to report, the message must not be empty.
    EXPECT_TRUE(FindContentRoot("", top.string(), "").Problem().size() > 0);
}

}  // namespace
}  // namespace luvora
