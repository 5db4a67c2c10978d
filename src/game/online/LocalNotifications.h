// The game's view of a local-notification service: permission, channels, notifications that
// fire at a local date and time.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace luvora {

/// A wall-clock date and time of the device's time zone, to the second.
using LocalTime = std::chrono::local_seconds;

/// "2026-12-25T16:00:00".
std::string FormatLocalTime(LocalTime time);
/// The inverse of FormatLocalTime; nothing for any other text.
std::optional<LocalTime> ParseLocalTime(const std::string& text);
/// "2026-12-25": the date of `time`.
std::string FormatLocalDate(LocalTime time);
/// Midnight at the start of the day of `time`.
LocalTime StartOfDay(LocalTime time);

/// A channel notifications are posted on, with the settings the player sees.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;            ///< 3: default (sound, no pop-up over other apps)
    int lockScreenVisibility = 0;  ///< 0: private (the title only on a locked screen)
    bool bypassDoNotDisturb = false;
    bool showBadge = false;
    bool lights = false;
    bool vibration = false;

    bool operator==(const NotificationChannel&) const = default;
};

/// One notification handed to the service. Fields left at their defaults mean "none".
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;                   ///< an icon resource name ("logo")
    std::string largeIcon;                   ///< an icon resource name ("big")
    std::array<float, 4> color{0, 0, 0, 0};  ///< red, green, blue, alpha
    LocalTime fireTime{};
    std::string channel;

    bool operator==(const LocalNotification&) const = default;
};

/// A local-notification service. Everything runs on the main thread.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual bool PermissionGranted(const std::string& permission) = 0;
    /// Asks the player for `permission`; the answer is not waited for.
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Hands one notification over to fire at its fire time.
    virtual void Send(const LocalNotification& notification) = 0;

    /// The service the game uses, or nullptr. Not owned. Installed per thread: the service of
    /// the engine running on it.
    static LocalNotifications* Current() { return current_; }
    static void SetCurrent(LocalNotifications* service) { current_ = service; }

    /// The device's local date and time now (a test may set a clock of its own).
    static LocalTime Now();
    /// Installs `clock` for Now(); an empty function restores the device's clock.
    static void SetClock(std::function<LocalTime()> clock);

private:
    static inline thread_local LocalNotifications* current_ = nullptr;
};

}  // namespace luvora
