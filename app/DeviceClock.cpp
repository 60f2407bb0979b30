/*
 * Turns the text of a date-time into an instant and makes the platform clock run on from it. Parse
 * checks the fixed columns first, then the optional seconds and zone, then the calendar and the
 * year range, and only then converts: by plain arithmetic when a zone is given, through mktime
 * otherwise. Install adds the engine's elapsed device time to the start on each reading. Neither
 * keeps state here.
 */
#include "app/DeviceClock.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"

#include <charconv>
#include <ctime>

namespace qs {

namespace {

// Succeeds only when the number fills its whole field: from_chars stops at the first character it
// cannot use, so "3x" ends early and is refused. The length test comes first to keep the read
// inside the text.
bool Number(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size())
        return false;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return ec == std::errc() && end == text.data() + at + digits;
}

} // namespace

namespace {
constexpr int kLastYear = 2200;
} // namespace

std::optional<DeviceClock::TimePoint> DeviceClock::Parse(std::string_view text, std::string& error) {
    auto fail = [&](const char* why) {
        error = "--now: " + std::string(why) + ", not \"" + std::string(text.substr(0, 64)) +
                "\" (expected a date-time such as 2026-03-14T09:30:00)";
        return std::nullopt;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Sixteen characters reach exactly to the end of the minutes, so the separators can be indexed
    // directly.
    if (text.size() < 16 || !Number(text, 0, 4, year) || text[4] != '-' || !Number(text, 5, 2, month) ||
        text[7] != '-' || !Number(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
        !Number(text, 11, 2, hour) || text[13] != ':' || !Number(text, 14, 2, minute))
        return fail("not a date and time");
    size_t at = 16;
    if (at < text.size() && text[at] == ':') {
        if (!Number(text, at + 1, 2, second))
            return fail("the seconds are not two digits");
        at += 3;
    }
    // Empty means no zone was written and the local one decides; 0 is a real offset, UTC.
    std::optional<int> offsetMinutes;
    if (at < text.size()) {
        char sign = text[at];
        int oh = 0, om = 0;
        if (sign == 'Z' && at + 1 == text.size()) {
            offsetMinutes = 0;
        } else if ((sign == '+' || sign == '-') && at + 6 == text.size() && Number(text, at + 1, 2, oh) &&
                   text[at + 3] == ':' && Number(text, at + 4, 2, om) && oh <= 23 && om <= 59) {
            offsetMinutes = (sign == '-' ? -1 : 1) * (oh * 60 + om);
        } else {
            return fail("the zone is not Z or +hh:mm");
        }
    }
    using namespace std::chrono;
    year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return fail("no such date or time");
    // The clock counts nanoseconds from 1970 and cannot reach past 2262.
    if (year < 1970 || year > kLastYear)
        return fail("the year is outside 1970 to 2200");
    if (offsetMinutes) {
        // The offset is how far local time runs ahead of UTC, so it is subtracted: 09:30+02:00
        // gives 120 minutes and becomes 07:30 UTC.
        sys_seconds utc =
            sys_days(date) + hours(hour) + minutes(minute) + seconds(second) - minutes(*offsetMinutes);
        return time_point_cast<system_clock::duration>(utc);
    }
    // A local date-time: the zone in force at that moment decides the instant.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value has mktime work out whether daylight saving applies at that date.
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1))
        return fail("the local zone cannot place this moment");
    return system_clock::from_time_t(t);
}

void DeviceClock::Install(TimePoint start) {
    Application::SetClock([start] {
        auto elapsed = std::chrono::duration<double>(Time::deviceTime());
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
    });
}

} // namespace qs
