// The application's relation to its host: quit, frame rate, screen sleep, links, data folder.
#pragma once

#include "engine/DisplaySettings.h"

#include <string>
#include <vector>

namespace luvora {

/// What the platform does for the application; the headless default only records requests.
class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    virtual void Quit() {}
    virtual void SetTargetFrameRate(int) {}
    virtual void SetScreenSleepAllowed(bool) {}
    /// Returns false when the link could not be handed to the desktop.
    virtual bool OpenURL(const std::string&) { return true; }
    /// Returns false when the desktop's clipboard did not take the text.
    virtual bool SetClipboardText(const std::string&) { return true; }
    /// Changes the window to `settings` as far as it can while running.
    virtual DisplayApplied ApplyDisplay(const DisplaySettings&) { return {}; }
};

/// The engine's application state; game code uses the static Application facade.
struct ApplicationState {
    bool quitRequested = false;
    int targetFrameRate = -1;  ///< frames per second; -1 = the platform's default
    bool screenSleepAllowed = true;
    std::string persistentDataPath;       ///< ends without a slash
    std::vector<std::string> openedUrls;  ///< every link asked for, in order (tests read it)
    std::string clipboardText;            ///< the last text copied (tests read it)
    DisplaySettings display;              ///< the window as the platform made it, then as last applied
    ApplicationBackend* backend = nullptr;
};

/// Static access for game code.
class Application {
public:
    static void Quit();
    static bool isQuitRequested();
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static bool screenSleepAllowed();
    static void SetScreenSleepAllowed(bool allowed);
    static bool OpenURL(const std::string& url);
    /// Copies `text` to the clipboard; false when the desktop did not take it.
    static bool SetClipboardText(const std::string& text);
    /// The display choices in effect (as started, then as last applied).
    static const DisplaySettings& display();
    /// Applies `settings` to the window; what could not change now waits for the next start.
    static DisplayApplied ApplyDisplay(const DisplaySettings& settings);
    /// The folder for saves, settings and logs (created at start).
    static const std::string& persistentDataPath();
};

/// The default data folder: $XDG_DATA_HOME/Luvora, or ~/.local/share/Luvora.
std::string DefaultDataFolder();

}  // namespace luvora
