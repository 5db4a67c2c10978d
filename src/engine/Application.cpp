// The application facade: game code's view of the engine's application state and the host.
#include "engine/Application.h"

#include "engine/Engine.h"

#include <cstdlib>

namespace luvora {

// An empty variable counts as unset: with XDG_DATA_HOME="" and HOME="/home/a" the result is
// "/home/a/.local/share/Luvora". With neither set, the folder is relative to the working
// directory.
std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/Luvora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/Luvora";
    return "./LuvoraData";
}

void Application::Quit() {
    ApplicationState& app = Engine::Current().app();
    // Recorded before the backend is told, so isQuitRequested() also answers true when no backend
    // is attached.
    app.quitRequested = true;
    if (app.backend) app.backend->Quit();
}
bool Application::isQuitRequested() {
    return Engine::Current().app().quitRequested;
}
int Application::targetFrameRate() {
    return Engine::Current().app().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    ApplicationState& app = Engine::Current().app();
    // Kept as given, so targetFrameRate() returns the rate asked for, not one the host reports.
    app.targetFrameRate = framesPerSecond;
    if (app.backend) app.backend->SetTargetFrameRate(framesPerSecond);
}
bool Application::screenSleepAllowed() {
    return Engine::Current().app().screenSleepAllowed;
}
void Application::SetScreenSleepAllowed(bool allowed) {
    ApplicationState& app = Engine::Current().app();
    app.screenSleepAllowed = allowed;
    if (app.backend) app.backend->SetScreenSleepAllowed(allowed);
}
bool Application::OpenURL(const std::string& url) {
    ApplicationState& app = Engine::Current().app();
    // Listed before the backend is asked, so a link the desktop refuses still appears; without a
    // backend the call counts as a success.
    app.openedUrls.push_back(url);
    return app.backend ? app.backend->OpenURL(url) : true;
}
bool Application::SetClipboardText(const std::string& text) {
    ApplicationState& app = Engine::Current().app();
    app.clipboardText = text;
    return app.backend ? app.backend->SetClipboardText(text) : true;
}
const DisplaySettings& Application::display() {
    // This refers to the live state, so a later ApplyDisplay() changes what the caller sees
    // through it.
    return Engine::Current().app().display;
}
DisplayApplied Application::ApplyDisplay(const DisplaySettings& settings) {
    ApplicationState& app = Engine::Current().app();
    // Holds the whole request, even where the backend's answer says that part of it could not
    // change yet.
    app.display = settings;
    return app.backend ? app.backend->ApplyDisplay(settings) : DisplayApplied{};
}
const std::string& Application::persistentDataPath() {
    return Engine::Current().app().persistentDataPath;
}

}  // namespace luvora
