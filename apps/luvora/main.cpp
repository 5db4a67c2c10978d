// The game's entry point: options, the platform, the build list, the first scene, the frame loop.
#include "common/Status.h"
#include "engine/DataFolderLock.h"
#include "engine/DisplaySettings.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputScriptRecorder.h"
#include "engine/ui/Text.h"
#include "game/autoplay/Autoplay.h"
#include "game/menus/ReminderPermissionUI.h"
#include "game/menus/ShareUI.h"
#include "game/online/AdNetwork.h"
#include "game/online/AnalyticsService.h"
#include "game/online/HouseAdNetwork.h"
#include "game/online/LocalNotifications.h"
#include "game/online/LocalSocialSdk.h"
#include "game/online/ReminderSchedule.h"
#include "game/online/ScriptedAdNetwork.h"
#include "game/play/LevelCompleteManager.h"
#include "platform/DesktopNotifier.h"
#include "platform/DesktopPlatform.h"

#include "OnlineSetup.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Options {
    std::string dataDir;
    std::string scene;
    int frames = -1;  // -1: headless 120, windowed until quit
    double dt = 0.0;  // 0: headless 1/60, windowed real time
    bool headless = false;
    bool realTime = false;  // headless frames last their dt in real time too
    std::string screenshot;
    std::string size = "1280x720";
    bool fullScreen = false;
    bool noVsync = false;
    int samples = -1;                  // -1: by the renderer (none on a software one)
    std::string inputScript;           // replay these touches and tilts instead of the player's
    std::string recordScript;          // write the input of this run as a script
    bool autoplay = false;             // find drags that win the scene first, then play them
    std::string backend = "embedded";  // embedded, off or a server address
    std::string deviceId;              // replaces the device's identifier when set
    bool deliverReminders = false;     // show the reminders that are due, then exit
    std::string ads = "house";         // the ad network: house (the backend's), scripted or off
};

constexpr double kScriptFrameSeconds = 1.0 / 60.0;
/// Shown in the window while autoplay searches.
constexpr const char* kAutoplaySearchScene = "content/scenes/AutoplaySearch.json";
// A day of the shortest frames; beyond it a frame count no longer fits an int.
constexpr int kMaxScriptFrames = 1'000'000'000;

/// Feeds a replayed script into the platform's input before the platform begins the frame;
/// added to the engine before the platform so that its turn comes first. In a window, the
/// player gets the controls back once the script has played out (a result panel's buttons,
/// Escape).
class ScriptFeed : public luvora::EngineSystem {
public:
    ScriptFeed(luvora::InputScript script, double seconds)
        : playing_(!script.events.empty()), player_(std::move(script)), seconds_(seconds) {}
    void SetScript(luvora::InputScript script) {
        playing_ = !script.events.empty();
        player_ = luvora::InputScriptPlayer(std::move(script));
    }
    void PollInput() override {
        if (!state || handedBack_) return;
        player_.Feed(*state, seconds_);
        if (playing_ && player_.finished() && platform) {
            handedBack_ = true;
            platform->SetPlayerInput(true);
            luvora::Log::Info("The script has played out: the controls are yours");
        }
    }
    luvora::InputState* state = nullptr;
    luvora::platform::DesktopPlatform* platform = nullptr;  ///< set: hand the controls back at the end

private:
    bool playing_;  // a script with events is set (none yet while autoplay searches)
    luvora::InputScriptPlayer player_;
    double seconds_;
    bool handedBack_ = false;
};

/// Notes the input of each frame after the platform has begun it.
class ScriptRecord : public luvora::EngineSystem {
public:
    ScriptRecord(luvora::InputState& state, double seconds)
        : state_(state), recorder_(seconds), seconds_(seconds) {}
    luvora::Status Open(const std::string& path) { return recorder_.Open(path); }
    void PollInput() override { recorder_.Observe(state_, seconds_); }

private:
    luvora::InputState& state_;
    luvora::InputScriptRecorder recorder_;
    double seconds_;
};

/// Shows the schedule's reminders on the desktop, with the game's own icons.
class DesktopReminderPresenter : public luvora::NotificationPresenter {
public:
    explicit DesktopReminderPresenter(const std::string& contentRoot)
        : iconFolder_(std::filesystem::absolute(contentRoot + "/assets/ui/notifications").string()) {}
    luvora::Status Show(const luvora::LocalNotification& notification,
                        const luvora::NotificationChannel& channel) override {
        luvora::platform::DesktopNotice notice;
        notice.title = notification.title;
        notice.text = notification.text;
        notice.appIcon = IconPath(notification.smallIcon);
        notice.imagePath = IconPath(notification.largeIcon);
        notice.category = channel.id;
        return notifier_.Show(notice);
    }

private:
    std::string IconPath(const std::string& name) const {
        return name.empty() ? std::string() : iconFolder_ + "/" + name + ".png";
    }
    std::string iconFolder_;
    luvora::platform::DesktopNotifier notifier_;
};

/// While the game runs in a window: shows the reminders that fall due (looked at every 30 s)
/// and lets the activations that waited for analytics through.
class EngagementPump : public luvora::EngineSystem {
public:
    EngagementPump(luvora::LocalSocialSdk& social, luvora::ReminderSchedule* reminders,
                   luvora::NotificationPresenter& presenter)
        : social_(social), reminders_(reminders), presenter_(presenter) {}
    void PollInput() override {
        social_.Poll();
        const auto now = std::chrono::steady_clock::now();
        if (!reminders_ || now < next_) return;
        next_ = now + std::chrono::seconds(30);
        reminders_->DeliverDue(luvora::LocalNotifications::Now(), presenter_);
    }

private:
    luvora::LocalSocialSdk& social_;
    luvora::ReminderSchedule* reminders_;
    luvora::NotificationPresenter& presenter_;
    std::chrono::steady_clock::time_point next_{};
};

/// `luvora --deliver-reminders`: shows what is due, drops what is more than a day late.
int DeliverReminders(const std::string& dataFolder, const std::string& contentRoot,
                     luvora::DataFolderLock::State lock) {
    if (lock == luvora::DataFolderLock::State::Busy) {
        std::printf("luvora: the game is running in %s and shows its reminders itself\n", dataFolder.c_str());
        return 0;
    }
    luvora::ReminderSchedule schedule(dataFolder);
    DesktopReminderPresenter presenter(contentRoot);
    const luvora::DeliveryReport report = schedule.DeliverDue(luvora::LocalNotifications::Now(), presenter);
    std::printf("luvora: reminders: %d shown, %d dropped, %d waiting\n", report.shown, report.dropped,
                report.kept);
    return 0;
}

/// The build index named by `scene` (a number or a scene name; none = the first), or -1.
int ResolveScene(const luvora::SceneManager& scenes, const std::string& scene) {
    if (scene.empty()) return 0;
    if (const auto shared = luvora::ShareUI::ParseLevelCode(scene)) return *shared;  // a shared level code
    return scenes.ResolveBuildIndex(scene);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App cli{"Luvora: roll every ball into the goal before the time runs out."};
    cli.add_option("--data-dir", options.dataDir, "folder for the profile, settings and log");
    cli.add_option("--scene", options.scene,
                   "scene to start in: a build index, a scene name or a shared level code (LUV-3)");
    cli.add_option("--frames", options.frames, "frames to run before quitting (headless default 120)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--dt", options.dt, "seconds per frame on a fixed clock (headless default 1/60)")
        ->check(CLI::Range(luvora::InputScript::kMinFrameSeconds, luvora::InputScript::kMaxFrameSeconds));
    cli.add_flag("--headless", options.headless, "run without a window, on a fixed clock");
    cli.add_flag("--realtime", options.realTime,
                 "with --headless: each frame also lasts its time on the wall clock (replies of a "
                 "server arrive as they would for a player)");
    cli.add_option("--screenshot", options.screenshot, "write a PNG of the last frame to this file");
    cli.add_option("--size", options.size, "window size in points, or picture size headless (WxH)");
    cli.add_flag("--fullscreen", options.fullScreen, "start in full screen (F11 or Alt+Enter toggles)");
    cli.add_flag("--no-vsync", options.noVsync, "do not wait for the display; the target frame rate paces");
    cli.add_option("--msaa", options.samples,
                   "samples per pixel for anti-aliasing (0 = off; default 4, none on a software renderer)")
        ->check(CLI::Range(0, 16));
    cli.add_option("--input", options.inputScript,
                   "play this input script (JSON lines) instead of the player's input");
    cli.add_option("--record", options.recordScript, "write this run's touches and tilts as an input script");
    cli.add_flag("--autoplay", options.autoplay,
                 "search drags that win the scene, then play them (headless: exit 0 only when won)")
        ->excludes("--input");
    cli.add_option("--backend", options.backend,
                   "embedded (a server inside the game), off, or the address of a luvora-backend")
        ->capture_default_str();
    cli.add_option("--device-id", options.deviceId, "log in with this identifier instead of the device's");
    cli.add_flag("--deliver-reminders", options.deliverReminders,
                 "show the reminders that are due (dropping those more than a day late), then exit");
    cli.add_option("--ads", options.ads,
                   "the ad network: house (the backend's house ads; none with --backend off), "
                   "scripted (every advertisement fills at once) or off")
        ->check(CLI::IsMember({"house", "scripted", "off"}))
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);
    const auto windowSize = luvora::platform::ParseWindowSize(options.size);
    if (!windowSize) {
        std::fprintf(stderr, "luvora: --size \"%s\" must be WIDTHxHEIGHT like 1280x720, each side %d-%d\n",
                     options.size.c_str(), luvora::platform::kMinWindowSide,
                     luvora::platform::kMaxWindowSide);
        return 1;
    }
    const luvora::ContentSearch content = luvora::FindContentRoot();
    if (!content.found) {
        std::fprintf(stderr, "luvora: %s\n", content.Problem().c_str());
        return 1;
    }

    // One running copy per data folder: two would overwrite each other's saves.
    const std::string dataFolder = options.dataDir.empty() ? luvora::DefaultDataFolder() : options.dataDir;
    luvora::EnsureFolder(dataFolder);
    const luvora::DataFolderLock dataLock(dataFolder);
    if (options.deliverReminders) return DeliverReminders(dataFolder, content.root, dataLock.state());
    if (dataLock.state() == luvora::DataFolderLock::State::Busy) {
        std::fprintf(stderr, "luvora: %s\n", luvora::DataFolderLock::BusyMessage(dataFolder).c_str());
        return 1;
    }
    // Without a lock file (a read-only or missing folder) the game runs and tells the player
    // that nothing is saved.

    // Scripts run on a fixed frame clock: the same frames give the same play.
    luvora::InputScript script;
    if (!options.inputScript.empty()) {
        if (const luvora::Status read = luvora::InputScript::Load(options.inputScript, script); !read) {
            std::fprintf(stderr, "luvora: %s\n", read.Reason().c_str());
            return 1;
        }
    }
    // Autoplay solves the level in engines of its own. Headless, that happens before this run's
    // engine starts; in a window, once the window shows that the search is under way.
    std::optional<luvora::autoplay::AutoplayScript> autoplay;
    const bool searchInWindow = options.autoplay && !options.headless;
    if (options.autoplay && !searchInWindow) {
        autoplay = luvora::autoplay::FindAutoplayScript(options.scene, content.root);
        if (!autoplay) return 1;
        script = autoplay->script;
    }
    const bool replaying = !options.inputScript.empty() || options.autoplay;
    const bool scripted = replaying || !options.recordScript.empty();
    if (scripted && options.dt <= 0.0)
        options.dt = script.frameSeconds > 0.0 ? script.frameSeconds : kScriptFrameSeconds;
    if (replaying && options.headless && options.frames <= 0) {
        // Headless replays run the whole script (to the win, autoplayed) and three seconds more:
        // the last ball's roll into the goal and the two-second check before the verdict.
        const double until = autoplay ? std::max(autoplay->winSeconds, script.duration()) : script.duration();
        const double frames = std::ceil(until / options.dt) + std::ceil(3.0 / options.dt);
        if (!(frames <= kMaxScriptFrames)) {
            std::fprintf(stderr, "luvora: the script lasts %.0f frames of %g s, more than %d\n", frames,
                         options.dt, kMaxScriptFrames);
            return 1;
        }
        options.frames = static_cast<int>(frames);
    }

    luvora::platform::PlatformOptions platformOptions;
    platformOptions.size = *windowSize;
    const bool picture = !options.screenshot.empty();
    platformOptions.window = !options.headless || picture;
    platformOptions.hidden = options.headless;
    platformOptions.fullScreen = options.fullScreen;
    platformOptions.vsync = !options.noVsync;
    platformOptions.samples = options.samples;
    platformOptions.playerInput = !replaying;
    platformOptions.fixedFramesInRealTime = options.realTime;
    // Levels run at the display's pace; the menus, loading screen included, are capped.
    platformOptions.showingMenu = [] { return !luvora::LevelCompleteManager::Instance; };
    const int frames = options.frames > 0 ? options.frames : (options.headless ? 120 : 0);
    const double dt = options.dt > 0.0 ? options.dt : (options.headless ? 1.0 / 60.0 : 0.0);

    // The ad network outlives the engine: the scenes' AdsManagers unsubscribe from it when the
    // engine destroys them.
    std::unique_ptr<luvora::AdNetwork> ads;
    luvora::HouseAdNetwork* houseAds = nullptr;
    if (options.ads == "scripted") ads = std::make_unique<luvora::ScriptedAdNetwork>();
    if (options.ads == "house") {
        luvora::HouseAdNetwork::Options houseOptions;
        // A scripted run plays its own taps: the privacy dialog would take them.
        houseOptions.askPrivacy = !replaying;
        auto network = std::make_unique<luvora::HouseAdNetwork>(houseOptions);
        houseAds = network.get();
        ads = std::move(network);
    }
    struct UninstallAds {
        ~UninstallAds() { luvora::AdNetwork::SetCurrent(nullptr); }
    } uninstallAds;

    luvora::EngineOptions engineOptions;
    engineOptions.dataPath = options.dataDir;
    engineOptions.projectRoot = content.root;
    luvora::Engine engine(engineOptions);
    // The player's display choices from Settings, unless this command line says otherwise.
    if (!options.headless && luvora::DisplaySettings::Stored(engine.settings())) {
        const luvora::DisplaySettings stored = luvora::DisplaySettings::Read(engine.settings());
        if (!cli.count("--size")) platformOptions.size = {stored.width, stored.height};
        if (!cli.count("--fullscreen")) platformOptions.fullScreen = stored.fullScreen;
        if (!cli.count("--no-vsync")) platformOptions.vsync = stored.vsync;
        if (!cli.count("--msaa")) platformOptions.samples = stored.msaaSamples;
    }
    if (!options.headless)
        platformOptions.frameCap = luvora::DisplaySettings::Read(engine.settings()).frameCap;
    // Destroyed before the engine: it waits for its readiness check first.
    luvora::LocalAnalyticsService analytics(luvora::Application::persistentDataPath());
    struct UninstallAnalytics {
        ~UninstallAnalytics() { luvora::AnalyticsService::SetCurrent(nullptr); }
    } uninstallAnalytics;
    // Reminders and the social layer, installed with the analytics below.
    luvora::ReminderSchedule reminders(luvora::Application::persistentDataPath());
    // In a window the player is asked once, in the main menu; headless runs allow without asking.
    if (!options.headless) reminders.SetPrompt(&luvora::ReminderPermissionUI::Ask);
    luvora::LocalSocialSdk social;
    DesktopReminderPresenter reminderPresenter(content.root);
    struct UninstallEngagement {
        ~UninstallEngagement() {
            luvora::LocalNotifications::SetCurrent(nullptr);
            luvora::SocialSdk::SetCurrent(nullptr);
        }
    } uninstallEngagement;
    // Headless runs (tests, tools) schedule but never pop anything up on the desktop.
    EngagementPump engagement(social, options.headless ? nullptr : &reminders, reminderPresenter);
    engine.AddSystem(engagement);
    struct RemoveEngagement {
        luvora::Engine& engine;
        EngagementPump& pump;
        ~RemoveEngagement() { engine.RemoveSystem(pump); }
    } removeEngagement{engine, engagement};
    std::unique_ptr<ScriptFeed> feed;
    if (replaying) {
        feed = std::make_unique<ScriptFeed>(std::move(script), dt);
        engine.AddSystem(*feed);
    }
    luvora::platform::DesktopPlatform platform(engine, platformOptions);
    if (feed) {
        feed->state = &platform.input();
        if (!options.headless) feed->platform = &platform;
    }
    std::unique_ptr<ScriptRecord> record;
    if (!options.recordScript.empty()) {
        record = std::make_unique<ScriptRecord>(platform.input(), dt);
        if (const luvora::Status opened = record->Open(options.recordScript); !opened) {
            std::fprintf(stderr, "luvora: %s\n", opened.Reason().c_str());
            return 1;
        }
        engine.AddSystem(*record);
    }
    struct Unplug {
        luvora::Engine& engine;
        ScriptFeed* feed;
        ScriptRecord* record;
        ~Unplug() {
            if (feed) engine.RemoveSystem(*feed);
            if (record) engine.RemoveSystem(*record);
        }
    } unplug{engine, feed.get(), record.get()};
    if (const luvora::Status started = platform.Start(); !started) {
        std::fprintf(stderr, "%s\n", started.Reason().c_str());
        return 1;
    }
    engine.app().display = platform.StartedDisplay();
    if (!options.headless) luvora::Log::Info("Display: {}", engine.app().display.Describe());

    std::optional<luvora::DeviceIdOverride> deviceId;
    if (!options.deviceId.empty()) deviceId.emplace(options.deviceId);
    luvora::OnlineSetup online;
    if (const luvora::Status started =
            online.Start(options.backend, luvora::Application::persistentDataPath(), houseAds);
        !started) {
        std::fprintf(stderr, "luvora: %s\n", started.Reason().c_str());
        return 1;
    }

    luvora::SceneManager& scenes = engine.scenes();
    if (luvora::Status error = scenes.LoadBuildList("content/build.json"); !error) {
        luvora::Log::Error("{}", error.Reason());
        return 1;
    }
    const int first = ResolveScene(scenes, options.scene);
    if (first < 0 || first >= scenes.sceneCountInBuildSettings()) {
        luvora::Log::Error("No scene \"{}\" in the build list", options.scene);
        return 1;
    }
    if (searchInWindow) {
        // The window says what is going on while the search holds the main thread. The search runs
        // engines of its own while this one stands detached, showing a scene without managers.
        if (scenes.LoadDocumentNow(kAutoplaySearchScene).IsOk()) {
            if (auto* label = scenes.GetActiveScene().Find("UI/Searching")) {
                if (auto* text = label->GetComponent<luvora::Text>())
                    text->text =
                        "Searching for drags that win " +
                        std::filesystem::path(scenes.GetScenePathByBuildIndex(first)).stem().string() + "...";
            }
        }
        platform.Run(2, dt);
        {
            const luvora::Engine::Detached standing;
            autoplay = luvora::autoplay::FindAutoplayScript(options.scene, content.root);
        }
        if (!autoplay) return 1;
        feed->SetScript(autoplay->script);
    }
    // Installed after any search, so that the search's plays report nothing.
    luvora::AnalyticsService::SetCurrent(&analytics);
    luvora::LocalNotifications::SetCurrent(&reminders);
    luvora::SocialSdk::SetCurrent(&social);
    luvora::AdNetwork::SetCurrent(ads.get());
    if (luvora::Status error = scenes.LoadSceneNow(first); !error) return 1;
    luvora::Log::Info("Luvora: scene {} ({}), data in {}", scenes.GetActiveScene().name, first,
                      luvora::Application::persistentDataPath());

    if (options.headless) {
        // Headless frames draw nothing except the one a screenshot needs.
        platform.SetDrawing(false);
        if (frames > 1) platform.Run(frames - 1, dt);
        platform.SetDrawing(picture);
        platform.Run(1, dt);
        luvora::Log::Info("Ran {} frames headless, t={:.3f}s", frames, luvora::Time::time());
    } else {
        platform.Run(frames, dt);
    }
    if (picture && !platform.SaveScreenshot(options.screenshot)) return 1;
    if (autoplay) return luvora::autoplay::ReportAutoplayOutcome(*autoplay);
    return 0;
}
