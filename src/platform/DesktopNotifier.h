// Desktop notifications through the session's notification service (org.freedesktop.Notifications).
#pragma once

#include "common/Status.h"

#include <string>

namespace luvora::platform {

/// One notification as the desktop shows it.
struct DesktopNotice {
    std::string title;
    std::string text;
    std::string appIcon;    ///< a file path (or an icon theme name) for the small icon
    std::string imagePath;  ///< a picture beside the text (the large icon); empty: none
    std::string category;   ///< e.g. "game_reminder"; empty: none
};

/// Talks to the notification service of the current D-Bus session (libnotify).
class DesktopNotifier {
public:
    explicit DesktopNotifier(std::string appName = "Luvora");
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    /// Shows `notice` now; fails with a one-line reason when no service took it (no session bus,
    /// no server).
    Status Show(const DesktopNotice& notice);

private:
    std::string appName_;
    bool initialised_ = false;
};

}  // namespace luvora::platform
