// Daily reminders: three local notifications scheduled at the first start of each day.
#pragma once

#include "engine/Component.h"
#include "game/online/LocalNotifications.h"

#include <string>
#include <vector>

namespace luvora {

/// Lives once per run and survives scene changes. At the first start on a calendar day it
/// schedules a reminder at 16:00, one in the late morning and one in the evening, each with a
/// title and a text drawn at random. Reminders of earlier days are never cancelled.
class RandomNotification : public Component {
public:
    static constexpr const char* kChannelId = "game_reminder";
    static constexpr const char* kDayKey = "NotifForDay";
    static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

    /// Set by the first instance; never cleared while the app runs (one per engine thread).
    static inline thread_local bool exists = false;

    std::vector<std::string> titles{
        "\U0001F60A We miss you",
        "\U0001F3AE Game time?",
        "\U0001F525 Your skills are getting rusty",
        "\U0001F3AF Ready for another run?",
    };
    std::vector<std::string> texts{
        "Your game world is waiting\u2026",
        "Jump back in and beat your score!",
        "New challenges await you \U0001F608",
        "Just one more level\u2026 you know you want to \U0001F609",
    };

    void RequestPermission();
    void CreateChannel();
    /// The day's three reminders, once per calendar day ("NotifForDay" holds the last day).
    void ScheduleDailyNotifications();
    void ScheduleFixed4PM();
    void ScheduleRandomAM();
    void ScheduleRandomPM();
    /// One reminder with a random title and text, firing at `time`.
    void Send(LocalTime time);
    /// A test notification 5 seconds from now (for a button).
    void SendTest();

    /// The channel reminders are posted on.
    static NotificationChannel Channel();

    /// Tests only: back to the state of a fresh run.
    static void ResetForTests() { exists = false; }

    void Awake() override;

private:
    void ScheduleRandomBetween(int firstHour, int lastHour);
    static void Post(LocalNotification notification);
};

}  // namespace luvora
