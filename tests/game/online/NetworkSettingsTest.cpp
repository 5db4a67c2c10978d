// Opening the network settings: the Android bridge's objects on every path, the desktop tool.
#include "game/menus/AdsManager.h"
#include "game/online/NetworkSettings.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace luvora {
namespace {

using ::testing::ElementsAre;
using testing::HeadlessGame;

/// A bridge that fails at the step it is told to and records what it made and released.
class FakeBridge : public AndroidBridge {
public:
    // The steps stand in the order in which the bridge is called; `None` lets all of them succeed.
    enum class Step { None, Activity, Intent, Start };
    explicit FakeBridge(Step failing = Step::None) : failing_(failing) {}

    // Writes to the log when made and when destroyed, so the log shows lifetimes as well as calls.
    // It keeps a reference to the bridge and must not outlive it.
    class Handle : public Object {
    public:
        Handle(FakeBridge& bridge, std::string name) : bridge_(bridge), name_(std::move(name)) {
            bridge_.log.push_back("make " + name_);
        }
        ~Handle() override { bridge_.log.push_back("release " + name_); }

    private:
        FakeBridge& bridge_;
        std::string name_;
    };

    ObjectPtr CurrentActivity() override {
        // Thrown before a handle exists, so a failed step leaves no "make" entry and needs no
        // "release".
        if (failing_ == Step::Activity) throw AndroidBridgeError("no current activity");
        return std::make_unique<Handle>(*this, "activity");
    }
    ObjectPtr NewIntent(const std::string& action) override {
        if (failing_ == Step::Intent) throw AndroidBridgeError("no Intent class");
        return std::make_unique<Handle>(*this, "intent " + action);
    }
    void StartActivity(Object&, Object&) override {
        // The "start" entry is written only on success; its absence from the log marks a failed
        // start.
        if (failing_ == Step::Start) throw AndroidBridgeError("activity not found");
        log.push_back("start");
    }

    std::vector<std::string> log;

private:
    Step failing_;
};

TEST(AndroidWirelessSettings, StartsTheWirelessSettingsAndReleasesBothObjects) {
    FakeBridge bridge;
    OpenAndroidWirelessSettings(bridge);
    // The exact order is compared: both objects live until the start is over, then go in reverse
    // order of creation.
    EXPECT_THAT(bridge.log,
                ElementsAre("make activity", "make intent android.settings.WIRELESS_SETTINGS", "start",
                            "release intent android.settings.WIRELESS_SETTINGS", "release activity"));
}

TEST(AndroidWirelessSettings, AFailedStepPropagatesAfterEveryObjectMadeIsReleased) {
    // Each case lists what must be in the log after the failure. When the intent fails, for
    // example, only the activity was made, so only the activity is released.
    const struct {
        FakeBridge::Step failing;
        std::vector<std::string> log;
    } cases[] = {
        {FakeBridge::Step::Activity, {}},
        {FakeBridge::Step::Intent, {"make activity", "release activity"}},
        {FakeBridge::Step::Start,
         {"make activity", "make intent android.settings.WIRELESS_SETTINGS",
          "release intent android.settings.WIRELESS_SETTINGS", "release activity"}},
    };
    for (const auto& c : cases) {
        FakeBridge bridge(c.failing);
        EXPECT_THROW(OpenAndroidWirelessSettings(bridge), AndroidBridgeError);
        // By now the exception has been caught and the stack unwound, so all releases are in the
        // log.
        EXPECT_EQ(bridge.log, c.log);
    }
}

TEST(AndroidWirelessSettings, TheButtonLogsAFailureAndTheGameGoesOn) {
    HeadlessGame game;
    FakeBridge bridge(FakeBridge::Step::Start);
    // With a bridge installed, the button takes the Android path even on a desktop.
    AndroidBridge::SetCurrent(&bridge);
    AdsManager* ads = nullptr;
    game.LoadScene([&](Scene& scene) { ads = scene.CreateObject("Ads")->AddComponent<AdsManager>(); });
    EXPECT_NO_THROW(ads->OpenNetworkSettings());
    // Cleared before the checks, as the bridge is a local object and the pointer is global.
    AndroidBridge::SetCurrent(nullptr);
    EXPECT_TRUE(game.log().Contains("AdsManager: could not open the network settings: activity not found"));
    EXPECT_EQ(bridge.log.back(), "release activity");
}

/// An executable script at `folder`/`name` that writes its arguments to `out`.
void WriteTool(const std::filesystem::path& folder, const std::string& name,
               const std::filesystem::path& out) {
    // The script writes its own path and its arguments, joined by spaces. It calls `/bin/mv` by
    // full path because a test may replace PATH with a folder that has no `mv`. The stream is a
    // temporary, so the file is closed before anything runs it.
    const auto path = folder / name;
    // Written aside and renamed: the test never reads a half-written line.
    std::ofstream(path) << "#!/bin/sh\necho \"$0 $*\" > '" << out.string() << ".part' && /bin/mv '"
                        << out.string() << ".part' '" << out.string() << "'\n";
    ::chmod(path.c_str(), 0755);
}

TEST(DesktopNetworkSettings, TheFirstInstalledToolOnThePathIsChosenWithItsArguments) {
    const std::filesystem::path first = HeadlessGame::MakeTempFolder();
    const std::filesystem::path second = HeadlessGame::MakeTempFolder();
    // An empty PATH and folders without a tool both give no result rather than an error.
    EXPECT_FALSE(FindNetworkSettingsTool(""));
    EXPECT_FALSE(FindNetworkSettingsTool(first.string() + ":" + second.string()));
    WriteTool(second, "nm-connection-editor", second / "out");
    // Has the right name in an earlier folder but no execute permission, so the search must pass
    // over it.
    std::ofstream(first / "gnome-control-center") << "not executable";
    // The double colon puts an empty entry in the middle of the path; the search goes on to the
    // second folder.
    const auto editor = FindNetworkSettingsTool(first.string() + "::" + second.string());
    ASSERT_TRUE(editor);
    EXPECT_THAT(*editor, ElementsAre((second / "nm-connection-editor").string()));
    // Both tools are now in the same folder, and this one wins. It is also the one that takes an
    // argument, "network".
    WriteTool(second, "gnome-control-center", second / "out");
    const auto control = FindNetworkSettingsTool(first.string() + ":" + second.string());
    ASSERT_TRUE(control);
    EXPECT_THAT(*control, ElementsAre((second / "gnome-control-center").string(), "network"));
    std::filesystem::remove_all(first);
    std::filesystem::remove_all(second);
}

TEST(DesktopNetworkSettings, TheButtonRunsTheToolDetachedOrSaysThereIsNone) {
    HeadlessGame game;
    const std::filesystem::path folder = HeadlessGame::MakeTempFolder();
    const char* savedPath = std::getenv("PATH");
    // Copied, because `setenv` may invalidate the pointer that `getenv` returned.
    const std::string restore = savedPath ? savedPath : "";
    ::setenv("PATH", folder.c_str(), 1);
    AdsManager* ads = nullptr;
    game.LoadScene([&](Scene& scene) { ads = scene.CreateObject("Ads")->AddComponent<AdsManager>(); });
    // No bridge is installed here, so the desktop path runs, and the folder that is now the whole
    // PATH is still empty.
    ads->OpenNetworkSettings();
    EXPECT_TRUE(game.log().Contains("AdsManager: no network settings tool is installed"));

    WriteTool(folder, "gnome-control-center", folder / "ran");
    ads->OpenNetworkSettings();
    ::setenv("PATH", restore.c_str(), 1);
    EXPECT_TRUE(game.log().Contains("AdsManager: opened the network settings with"));
    // The tool runs detached and nobody waits for it, so its output is polled for, at most 200
    // times 10 ms, or about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(folder / "ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream ran(folder / "ran");
    std::string line;
    std::getline(ran, line);
    EXPECT_EQ(line, (folder / "gnome-control-center").string() + " network");

    // An argument with shell characters reaches the program as it is: no shell runs in between.
    std::filesystem::remove(folder / "ran");
    // A shell would end the command at the semicolon and then create `pwned`. Passed directly, the
    // whole text is one argument, which the script writes back unchanged.
    const std::string tricky = "x; touch '" + (folder / "pwned").string() + "'";
    EXPECT_TRUE(RunDetached({(folder / "gnome-control-center").string(), tricky}).IsOk());
    // The file of the first run was removed above, so finding it again means the second run has
    // finished writing.
    for (int i = 0; i < 200 && !std::filesystem::exists(folder / "ran"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream again(folder / "ran");
    std::getline(again, line);
    EXPECT_EQ(line, (folder / "gnome-control-center").string() + " " + tricky);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    // A program that can't be started is reported to the caller although it would run detached,
    // with its path and the system's error text.
    EXPECT_EQ(RunDetached({"/nonexistent/tool", "$(reboot)"}).Reason(),
              "/nonexistent/tool: No such file or directory");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace luvora
