// Daily reminders: the fixed and random times of the day and the texts they carry.
#include "game/online/RandomNotification.h"

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/TypeRegistry.h"

namespace luvora {

LUVORA_COMPONENT(RandomNotification) {
    type.Operation("SendTest", &RandomNotification::SendTest);
}

namespace {
constexpr std::array<float, 4> kCyan{0.0f, 1.0f, 1.0f, 1.0f};

/// `time`, or the same time a day later when it has already passed (now itself stays).
LocalTime NotBeforeNow(LocalTime time) {
    return time < LocalNotifications::Now() ? time + std::chrono::days{1} : time;
}

LocalNotification Reminder(std::string title, std::string text, LocalTime time) {
    LocalNotification notification;
    notification.title = std::move(title);
    notification.text = std::move(text);
    notification.smallIcon = "logo";
    notification.largeIcon = "big";
    notification.color = kCyan;
    notification.fireTime = time;
    notification.channel = RandomNotification::kChannelId;
    return notification;
}

/// One entry drawn uniformly; an empty list (a designer's mistake) gives an empty text.
std::string Draw(const std::vector<std::string>& entries) {
    // The index is drawn before the test for an empty list, whose result is then ignored. The
    // upper bound is exclusive, so four entries give 0 to 3.
    const int index = Random::Range(0, static_cast<int>(entries.size()));
    return entries.empty() ? std::string() : entries[static_cast<std::size_t>(index)];
}
}  // namespace

void RandomNotification::Awake() {
    // A later instance, such as one from a scene loaded again, removes its own object and returns
    // before it asks for anything or schedules a second set.
    if (exists) {
        Destroy(&gameObject());
        return;
    }
    exists = true;
    DontDestroyOnLoad(&gameObject());
    // The channel is registered before any reminder is sent: ReminderSchedule drops a due reminder
    // whose channel it does not know.
    RequestPermission();
    CreateChannel();
    ScheduleDailyNotifications();
}

// Fields not set here keep the defaults of NotificationChannel: importance 3, private on a locked
// screen, and no badge, lights or vibration.
NotificationChannel RandomNotification::Channel() {
    NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Game Reminder";
    channel.description = "Daily reminders";
    return channel;
}

void RandomNotification::RequestPermission() {
    LocalNotifications* service = LocalNotifications::Current();
    // This runs at every start while the permission is missing; whether the player is really asked
    // again is up to the service. ReminderSchedule asks no more once it has an answer.
    if (service && !service->PermissionGranted(kPermission)) service->RequestPermission(kPermission);
}

void RandomNotification::CreateChannel() {
    if (LocalNotifications* service = LocalNotifications::Current()) service->RegisterChannel(Channel());
}

void RandomNotification::ScheduleDailyNotifications() {
    const std::string today = FormatLocalDate(LocalNotifications::Now());
    if (PlayerPrefs::GetString(kDayKey, "") == today) return;
    // The day is saved before anything is scheduled, so a run that ends halfway does not schedule
    // the same day again at its next start.
    PlayerPrefs::SetString(kDayKey, today);
    PlayerPrefs::Save();
    ScheduleFixed4PM();
    ScheduleRandomAM();
    ScheduleRandomPM();
}

void RandomNotification::ScheduleFixed4PM() {
    // With a first start at 17:30, today's 16:00 has passed and the reminder moves to 16:00
    // tomorrow; at exactly 16:00:00 it stays today.
    Send(NotBeforeNow(StartOfDay(LocalNotifications::Now()) + std::chrono::hours{16}));
}

void RandomNotification::ScheduleRandomAM() {
    // The last hour is included with all its minutes, so this covers 09:00 to 12:59, and the
    // evening's 17 and 21 cover 17:00 to 21:59.
    ScheduleRandomBetween(9, 12);
}

void RandomNotification::ScheduleRandomPM() {
    ScheduleRandomBetween(17, 21);
}

void RandomNotification::ScheduleRandomBetween(int firstHour, int lastHour) {
    // Range excludes its upper bound, hence the + 1 here and 60 for minutes 0 to 59. Each reminder
    // draws hour, minute, title and text in that order; changing it changes what a given random
    // sequence produces.
    const int hour = Random::Range(firstHour, lastHour + 1);  // the hour is drawn first
    const int minute = Random::Range(0, 60);
    Send(NotBeforeNow(StartOfDay(LocalNotifications::Now()) + std::chrono::hours{hour} +
                      std::chrono::minutes{minute}));
}

void RandomNotification::Send(LocalTime time) {
    // Two statements fix the order of the draws; as arguments of one call they could be evaluated
    // in either order.
    std::string title = Draw(titles);  // the title index first, then the text's
    std::string text = Draw(texts);
    Post(Reminder(std::move(title), std::move(text), time));
}

// Goes straight to Post, so it neither reads nor sets the day key and draws nothing at random.
void RandomNotification::SendTest() {
    Post(Reminder("Test Notification", "If this shows, everything works.",
                  LocalNotifications::Now() + std::chrono::seconds{5}));
}

void RandomNotification::Post(LocalNotification notification) {
    // Without an installed service the notification is silently discarded.
    if (LocalNotifications* service = LocalNotifications::Current()) service->Send(notification);
}

}  // namespace luvora
