// The desktop's reminder schedule: kept across runs, delivered when due, never a day late.
#include "engine/FileSystem.h"
#include "game/online/RandomNotification.h"
#include "game/online/ReminderSchedule.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace luvora {
namespace {

using namespace std::chrono;
using testing::HeadlessGame;

// Runs a ReminderSchedule on a temporary folder and checks both what it does in memory and what a
// second schedule finds when it opens the same folder. Channels, the permission and reminders go
// in first; DeliverDue then takes the current time as an argument, so no test waits for a clock,
// and passes due reminders to a presenter that records or refuses them. The folder is the only
// link between two schedules, so whatever the second one knows was read from disk.
LocalTime At(const char* text) {
    return *ParseLocalTime(text);
}

// Keeps titles only, in the order shown, which is enough to check both selection and order.
class RecordingPresenter : public NotificationPresenter {
public:
    Status Show(const LocalNotification& notification, const NotificationChannel&) override {
        // Returns before recording, so a failed attempt leaves no title behind and a later success
        // appears exactly once.
        if (failing) return Status::Failure("no notification service");
        shown.push_back(notification.title);
        return Status::Ok();
    }
    bool failing = false;
    std::vector<std::string> shown;
};

// Everything but the title and time is fixed, so two calls with the same arguments build equal
// reminders and a reloaded one can be compared as a whole.
LocalNotification Reminder(const char* title, const char* fireTime) {
    LocalNotification notification;
    notification.title = title;
    notification.text = "Jump back in and beat your score!";
    notification.smallIcon = "logo";
    notification.largeIcon = "big";
    notification.color = {0, 1, 1, 1};
    notification.fireTime = At(fireTime);
    notification.channel = "game_reminder";
    return notification;
}

class Schedule : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's reminders.json.
    std::string folder = HeadlessGame::MakeTempFolder();
    void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(Schedule, RemindersOutliveTheRunWithLocalFireTimes) {
    {
        // The inner scope destroys this schedule before the file is read, as at the end of a run.
        ReminderSchedule schedule(folder);
        schedule.RegisterChannel(RandomNotification::Channel());
        schedule.Send(Reminder("\xF0\x9F\x8E\xAE Game time?", "2026-12-25T16:00:00"));
    }
    const std::string file = *ReadWholeFile(folder + "/reminders.json");
    EXPECT_NE(file.find("\"fireTime\": \"2026-12-25T16:00:00\""), std::string::npos) << file;
    ReminderSchedule again(folder);
    ASSERT_EQ(again.pending().size(), 1u);
    EXPECT_EQ(again.pending()[0], Reminder("\xF0\x9F\x8E\xAE Game time?", "2026-12-25T16:00:00"));
    ASSERT_EQ(again.channels().size(), 1u);
    EXPECT_EQ(again.channels()[0], RandomNotification::Channel());
}

TEST_F(Schedule, DeliversWhatIsDueDropsWhatIsADayLateKeepsTheRest) {
    ReminderSchedule schedule(folder);
    schedule.SetPermission(true);
    schedule.RegisterChannel(RandomNotification::Channel());
    // The four times sit on both sides of each limit. At 16:00:00 on the 25th, one second ahead is
    // kept, the same second is shown, exactly 24 hours late is still shown, and 24 hours and one
    // second late is dropped.
    schedule.Send(Reminder("future", "2026-12-25T16:00:01"));
    schedule.Send(Reminder("now", "2026-12-25T16:00:00"));
    schedule.Send(Reminder("a day late", "2026-12-24T16:00:00"));
    schedule.Send(Reminder("too late", "2026-12-24T15:59:59"));
    RecordingPresenter presenter;
    const DeliveryReport report = schedule.DeliverDue(At("2026-12-25T16:00:00"), presenter);
    // The order is that of sending, not of fire time: "a day late" was due first but was sent
    // after "now".
    EXPECT_EQ(presenter.shown, (std::vector<std::string>{"now", "a day late"}));
    EXPECT_EQ(report.shown, 2);
    EXPECT_EQ(report.dropped, 1);
    EXPECT_EQ(report.kept, 1);
    ReminderSchedule reread(folder);  // the delivered and dropped ones are gone from the file too
    ASSERT_EQ(reread.pending().size(), 1u);
    EXPECT_EQ(reread.pending()[0].title, "future");
}

TEST_F(Schedule, RefusedShowsNothingAndAFailedShowIsTriedAgain) {
    ReminderSchedule schedule(folder);
    schedule.RegisterChannel(RandomNotification::Channel());
    schedule.SetPermission(false);
    schedule.Send(Reminder("refused", "2026-12-25T09:00:00"));
    RecordingPresenter presenter;
    // Without permission a due reminder is dropped, not held back, so it must not turn up in the
    // final list once permission is granted.
    EXPECT_EQ(schedule.DeliverDue(At("2026-12-25T10:00:00"), presenter).dropped, 1);
    EXPECT_TRUE(presenter.shown.empty());

    schedule.SetPermission(true);
    schedule.Send(Reminder("busy bus", "2026-12-25T11:00:00"));
    presenter.failing = true;
    // A failed show counts as kept, and the reminder stays pending for the call one minute later.
    EXPECT_EQ(schedule.DeliverDue(At("2026-12-25T11:00:00"), presenter).kept, 1);
    presenter.failing = false;
    schedule.DeliverDue(At("2026-12-25T11:01:00"), presenter);
    EXPECT_EQ(presenter.shown, (std::vector<std::string>{"busy bus"}));
}

TEST_F(Schedule, ThePermissionIsAskedOnceAndKept) {
    int asked = 0;
    // Holds the schedule's reply callback, so the test can leave the question open and answer it
    // later.
    std::function<void(bool)> answer;
    {
        ReminderSchedule schedule(folder);
        schedule.SetPrompt([&](std::function<void(bool)> reply) {
            ++asked;
            answer = std::move(reply);
        });
        schedule.RequestPermission(RandomNotification::kPermission);
        schedule.RequestPermission(RandomNotification::kPermission);  // still waiting for the player
        EXPECT_EQ(asked, 1);
        answer(false);
        EXPECT_FALSE(schedule.PermissionGranted(RandomNotification::kPermission));
    }
    ReminderSchedule next(folder);
    // Shares the counter with the first run, so a second question would raise it to 2.
    next.SetPrompt([&](std::function<void(bool)>) { ++asked; });
    next.RequestPermission(RandomNotification::kPermission);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(next.PermissionAsked());
    EXPECT_FALSE(next.PermissionGranted(RandomNotification::kPermission));
}

TEST_F(Schedule, ADamagedFileIsSetAsideNotLost) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // schedule reads it. The JSON is well formed; its fire time is what cannot be parsed.
    std::ofstream(folder + "/reminders.json")
        << R"({"reminders":[{"title":"x","text":"y","fireTime":"tomorrow","channel":"c"}]})";
    HeadlessGame game;  // for the captured log
    ReminderSchedule schedule(folder);
    EXPECT_TRUE(schedule.pending().empty());
    EXPECT_TRUE(game.log().Contains("is damaged"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/reminders.json.damaged"));
    schedule.Send(Reminder("fresh", "2026-12-25T16:00:00"));
    // Reading back one reminder shows that saving works again after the damaged file was moved
    // away.
    EXPECT_EQ(ReminderSchedule(folder).pending().size(), 1u);
}

}  // namespace
}  // namespace luvora
