// Daily reminders: once per calendar day, at 16:00, late morning and evening, never in the past.
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "game/online/RandomNotification.h"
#include "game/online/RecordingNotifications.h"
#include "support/HeadlessGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace luvora {
namespace {

using namespace std::chrono;
using testing::HeadlessGame;

// Checks the daily schedule by replacing both the clock and the notification service, so that
// planned times can be read back without waiting for them. `SetNow` fixes the local time,
// `StartApp` resets the per-run state and loads a scene with a new component, and `FireTimes`
// turns what was sent into text. The stored date survives `StartApp`, so a second start schedules
// again only if the date differs. Times are compared as strings, which works because the format
// has a fixed width. `At` dereferences the parsed result unchecked, so its texts must be valid.
LocalTime At(const char* text) {
    return *ParseLocalTime(text);
}

class Reminders : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared here and again in `TearDown`, because the per-run state is static and would leak
        // from one test into the next.
        RandomNotification::ResetForTests();
        LocalNotifications::SetCurrent(&service);
        SetNow("2026-12-25T08:00:00");
    }
    void TearDown() override {
        LocalNotifications::SetCurrent(nullptr);
        // The clock captures this fixture, so it must be gone before the fixture is.
        LocalNotifications::SetClock({});
        RandomNotification::ResetForTests();
    }
    void SetNow(const char* text) {
        now = At(text);
        // Reads the member on each call, so the time stands still until `now` is set again.
        LocalNotifications::SetClock([this] { return now; });
    }
    /// Enters a scene with the component, as a new start of the app would.
    RandomNotification* StartApp() {
        // Without the reset, the new component would count as a second copy in the same run and
        // remove itself.
        RandomNotification::ResetForTests();
        RandomNotification* component = nullptr;
        game.LoadScene([&](Scene& scene) {
            component = scene.CreateObject("Reminders")->AddComponent<RandomNotification>();
        });
        return component;
    }
    // Entries pile up over several starts; `from` skips the earlier ones, so 3 begins at the
    // second day's reminders.
    std::vector<std::string> FireTimes(std::size_t from = 0) const {
        std::vector<std::string> times;
        for (std::size_t i = from; i < service.sent.size(); ++i)
            times.push_back(FormatLocalTime(service.sent[i].fireTime));
        return times;
    }

    HeadlessGame game;
    testing::RecordingNotifications service;
    LocalTime now{};
};

TEST(LocalTimes, FormatAndParseLocalIsoTimes) {
    // Seven days from 25 December cross both a month and a year end.
    EXPECT_EQ(FormatLocalTime(At("2026-12-25T16:00:00") + days{7}), "2027-01-01T16:00:00");
    EXPECT_EQ(FormatLocalDate(At("2028-02-29T23:59:59")), "2028-02-29");
    // Covers a wrong separator, a day and an hour that do not exist, and a trailing zone. The last
    // one has the same 19 characters as a valid time, so a check of the length alone would let it
    // pass.
    for (const char* bad : {"", "2026-12-25 16:00:00", "2026-02-30T10:00:00", "2026-12-25T24:00:00",
                            "2026-12-25T16:00:00Z", "2026-1-25T16:00:000"})
        EXPECT_FALSE(ParseLocalTime(bad).has_value()) << bad;
}

TEST_F(Reminders, DefaultTextsChannelAndNotificationFields) {
    // Made outside a scene just to read its default texts; the component that schedules comes from
    // `StartApp`.
    RandomNotification defaults;
    EXPECT_THAT(defaults.titles,
                ::testing::ElementsAre("\xF0\x9F\x98\x8A We miss you", "\xF0\x9F\x8E\xAE Game time?",
                                       "\xF0\x9F\x94\xA5 Your skills are getting rusty",
                                       "\xF0\x9F\x8E\xAF Ready for another run?"));
    EXPECT_THAT(
        defaults.texts,
        ::testing::ElementsAre("Your game world is waiting\xE2\x80\xA6", "Jump back in and beat your score!",
                               "New challenges await you \xF0\x9F\x98\x88",
                               "Just one more level\xE2\x80\xA6 you know you want to \xF0\x9F\x98\x89"));

    StartApp();
    ASSERT_EQ(service.channels.size(), 1u);
    const NotificationChannel& channel = service.channels[0];
    EXPECT_EQ(channel.id, "game_reminder");
    EXPECT_EQ(channel.name, "Game Reminder");
    EXPECT_EQ(channel.description, "Daily reminders");
    EXPECT_EQ(channel.importance, 3);
    EXPECT_EQ(channel.lockScreenVisibility, 0);
    EXPECT_FALSE(channel.bypassDoNotDisturb || channel.showBadge || channel.lights || channel.vibration);

    ASSERT_EQ(service.sent.size(), 3u);
    // Titles and texts are drawn at random, so each is looked up in the defaults instead of
    // compared by position.
    for (const LocalNotification& sent : service.sent) {
        EXPECT_THAT(defaults.titles, ::testing::Contains(sent.title));
        EXPECT_THAT(defaults.texts, ::testing::Contains(sent.text));
        EXPECT_EQ(sent.smallIcon, "logo");
        EXPECT_EQ(sent.largeIcon, "big");
        EXPECT_EQ(sent.color, (std::array<float, 4>{0, 1, 1, 1}));
        EXPECT_EQ(sent.channel, "game_reminder");
    }
}

TEST_F(Reminders, TwiceOnOneDayThreeRemindersTheFirstTimeOnly) {
    StartApp();
    EXPECT_EQ(service.sent.size(), 3u);
    EXPECT_EQ(PlayerPrefs::GetString("NotifForDay"), "2026-12-25");
    // Written at once: a crash right after the first start does not schedule the day again.
    EXPECT_EQ(SettingsStore(game.dataPath() + "/settings.json").GetString("NotifForDay"), "2026-12-25");

    // The last second of the same date: the stored day still matches and nothing is added.
    SetNow("2026-12-25T23:59:59");
    StartApp();
    EXPECT_EQ(service.sent.size(), 3u);
}

TEST_F(Reminders, ALaterCopyInTheSameRunRemovesItself) {
    StartApp();
    // Loads the scene directly rather than through `StartApp`, so the first component's state
    // stays in place.
    game.LoadScene([](Scene& scene) { scene.CreateObject("Again")->AddComponent<RandomNotification>(); });
    game.RunFrames(1);
    EXPECT_EQ(game.activeScene().Find("Again"), nullptr);
    // Still one channel: the copy left before registering anything.
    EXPECT_EQ(service.channels.size(), 1u);
}

TEST_F(Reminders, AMorningStartSchedulesAllThreeToday) {
    StartApp();
    // The order of sending is fixed: 16:00 first, then the late morning, then the evening. At
    // 08:00 all three lie ahead, so all stay on today.
    const auto times = FireTimes();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_EQ(times[0], "2026-12-25T16:00:00");
    EXPECT_GE(times[1], "2026-12-25T09:00:00");
    EXPECT_LE(times[1], "2026-12-25T12:59:00");
    EXPECT_GE(times[2], "2026-12-25T17:00:00");
    EXPECT_LE(times[2], "2026-12-25T21:59:00");
}

TEST_F(Reminders, StartingAt1730MovesOnlyWhatHasPassed) {
    bool eveningToday = false, eveningTomorrow = false;
    // Whether the evening time has passed depends on the draw, so seeds are tried until both
    // outcomes have been seen.
    for (std::uint32_t seed = 1; seed <= 40 && !(eveningToday && eveningTomorrow); ++seed) {
        service.sent.clear();
        // Clears the stored day; otherwise the second round, on the same date, would schedule
        // nothing.
        PlayerPrefs::SetString("NotifForDay", "");
        SetNow("2026-12-25T17:30:00");
        Random::InitState(seed);
        StartApp();
        const auto times = FireTimes();
        ASSERT_EQ(times.size(), 3u);
        EXPECT_EQ(times[0], "2026-12-26T16:00:00");
        EXPECT_GE(times[1], "2026-12-26T09:00:00");
        EXPECT_LE(times[1], "2026-12-26T12:59:00");
        // Skips the ten characters of the date and the "T", leaving the time of day.
        const std::string clock = times[2].substr(11);
        EXPECT_GE(clock, "17:00:00");
        EXPECT_LE(clock, "21:59:00");
        // Today when drawn after 17:30 (17:30 itself is not earlier than now), else tomorrow.
        const std::string expectedDay = clock >= "17:30:00" ? "2026-12-25" : "2026-12-26";
        EXPECT_EQ(times[2].substr(0, 10), expectedDay) << times[2];
        (expectedDay == "2026-12-25" ? eveningToday : eveningTomorrow) = true;
    }
    // Fails if the seeds produced only one of the two outcomes, as the loop would then have left a
    // case unchecked.
    EXPECT_TRUE(eveningToday && eveningTomorrow);
}

TEST_F(Reminders, ADrawnTimeEqualToNowStaysOnToday) {
    // Exactly the fixed reminder's time, which does not count as passed.
    SetNow("2026-12-25T16:00:00");
    StartApp();
    ASSERT_FALSE(service.sent.empty());
    EXPECT_EQ(FireTimes()[0], "2026-12-25T16:00:00");
    // One second past 16:00 is enough to move that reminder to the next day, the 27th.
    SetNow("2026-12-26T16:00:01");
    StartApp();
    ASSERT_EQ(service.sent.size(), 6u);
    // Index 3 is the first reminder of the second start, after three from the first.
    EXPECT_EQ(FireTimes()[3], "2026-12-27T16:00:00");
}

TEST_F(Reminders, ANewDateSchedulesAgainAndCancelsNothing) {
    StartApp();
    SetNow("2026-12-26T10:00:00");
    StartApp();
    ASSERT_EQ(service.sent.size(), 6u);
    EXPECT_EQ(PlayerPrefs::GetString("NotifForDay"), "2026-12-26");
    // Entries 0 to 2 from the day before are still in the list; the new day's begin at 3.
    EXPECT_EQ(FireTimes(3)[0], "2026-12-26T16:00:00");
    // A date set back to an earlier day is a different day too.
    SetNow("2026-12-24T10:00:00");
    StartApp();
    EXPECT_EQ(service.sent.size(), 9u);
}

TEST_F(Reminders, PermissionIsRequestedOnlyWhenNotGranted) {
    service.granted = true;
    StartApp();
    EXPECT_THAT(service.queried, ::testing::ElementsAre("android.permission.POST_NOTIFICATIONS"));
    EXPECT_TRUE(service.requested.empty());

    // Still the same date, so no reminders are due, yet the permission is asked for: that step
    // does not depend on the daily check.
    service.granted = false;
    StartApp();
    EXPECT_THAT(service.requested, ::testing::ElementsAre("android.permission.POST_NOTIFICATIONS"));
}

TEST_F(Reminders, TheTestNotificationFiresFiveSecondsLater) {
    StartApp()->SendTest();
    // The three daily reminders come first, so the test notification is at index 3.
    ASSERT_EQ(service.sent.size(), 4u);
    EXPECT_EQ(service.sent[3].title, "Test Notification");
    EXPECT_EQ(service.sent[3].text, "If this shows, everything works.");
    // Five seconds after the fixed clock's 08:00:00, however long the test takes to run.
    EXPECT_EQ(FormatLocalTime(service.sent[3].fireTime), "2026-12-25T08:00:05");
}

}  // namespace
}  // namespace luvora
