// Local wall-clock times and the clock the reminders are scheduled on.
#include "game/online/LocalNotifications.h"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>

namespace luvora {

namespace {
// The clock is built empty on a thread's first call and lives as long as that thread, so a clock
// installed on one thread is not seen on another.
std::function<LocalTime()>& TestClock() {
    static thread_local std::function<LocalTime()> clock;
    return clock;
}
}  // namespace

std::string FormatLocalTime(LocalTime time) {
    using namespace std::chrono;
    // Rounding is towards the past, also for times before 1970, so time - day stays between 0 and
    // 86399 seconds and splits cleanly into hours, minutes and seconds.
    const local_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), clock.hours().count(), clock.minutes().count(),
                       clock.seconds().count());
}

std::string FormatLocalDate(LocalTime time) {
    // The date is the first ten characters, 4 + 1 + 2 + 1 + 2, which relies on a year of at most
    // four digits.
    return FormatLocalTime(time).substr(0, 10);
}

LocalTime StartOfDay(LocalTime time) {
    return std::chrono::floor<std::chrono::days>(time);
}

std::optional<LocalTime> ParseLocalTime(const std::string& text) {
    using namespace std::chrono;
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int consumed = 0;
    // The length is tested first, which keeps the indexes up to 16 inside the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // %n stores the characters read without counting as a conversion, so success is 6.
    // "2026-12-25T16:00:0x" also converts six values but stops after 18 characters, and the 19
    // rejects it.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    const year_month_day date{year{y}, month{mo}, day{d}};
    // The fields may be numbers and still name no real time: 2026-02-30 fails date.ok(), and
    // 24:00:00 fails the hour test.
    if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}

LocalTime LocalNotifications::Now() {
    if (TestClock()) return TestClock()();
    using namespace std::chrono;
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so tm_year 126 with tm_mon 11 is December 2026.
    const year_month_day date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                              day{unsigned(local.tm_mday)}};
    return local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

void LocalNotifications::SetClock(std::function<LocalTime()> clock) {
    TestClock() = std::move(clock);
}

}  // namespace luvora
