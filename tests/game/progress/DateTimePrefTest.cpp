/*
 * Checks the conversion between clock instants, 100-nanosecond tick counts from 0001-01-01 and the
 * decimal text that stores them. Expected values come from plain calendar arithmetic here, so
 * encoder and decoder are also judged separately and not just against each other. Decoding to
 * local time depends on the process-wide TZ variable, which a guard changes and puts back. The
 * remaining tests cover unreadable text and instants outside the clock's range.
 */
#include "game/progress/DateTimePref.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace qs {
namespace {

using std::chrono::system_clock;

// Switches the C library's local zone for the test and restores it afterwards.
class ZoneGuard {
public:
    // Copies the value into a string, because a later setenv may invalidate the pointer that
    // getenv returned.
    ZoneGuard() {
        if (const char* tz = std::getenv("TZ")) {
            m_saved = tz;
        }
    }
    ~ZoneGuard() {
        if (m_saved) {
            setenv("TZ", m_saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps its own zone state, so changing TZ must be followed by tzset here as
        // in Use.
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

    void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    // Empty means TZ was not set at all, which the destructor restores with unsetenv and not with
    // an empty value.
    std::optional<std::string> m_saved;
};

// timegm reads the fields as UTC, so the result does not change with the zone a test has switched
// to. Noon on 2026-12-23 gives 1798027200.
std::int64_t UnixSeconds(int year, int month, int day, int hour) {
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    return static_cast<std::int64_t>(timegm(&utc));
}

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysToUnixEpoch = 719162;

// For 1798027200 the sum is 62135596800 + 1798027200 = 63933624000 seconds, or 639336240000000000
// ticks.
std::int64_t ExpectedTicks(std::int64_t unixSeconds) {
    return (kDaysToUnixEpoch * 86400 + unixSeconds) * 10'000'000;
}

TEST(DateTimePrefTest, EncodesAKnownInstant) {
    std::int64_t seconds = UnixSeconds(2026, 12, 23, 12);
    std::int64_t ticks = ExpectedTicks(seconds);
    ASSERT_EQ(ticks, 639'336'240'000'000'000);
    system_clock::time_point instant = system_clock::from_time_t(static_cast<std::time_t>(seconds));

    EXPECT_EQ(DateTimePref::ToTicks(instant), ticks);
    // Subtracts 2^63 in two steps, since 2^63 itself does not fit in a signed 64-bit integer.
    std::int64_t stored = ticks - INT64_C(9223372036854775807) - 1;
    EXPECT_EQ(DateTimePref::Encode(instant), std::to_string(stored));
    EXPECT_EQ(DateTimePref::Encode(instant), "-8584035796854775808");
}

TEST(DateTimePrefTest, RoundTripsInstantsAndTicks) {
    // The current time is floored to whole ticks because a finer clock would lose its remainder in
    // the text and fail the comparison. The 1900 entry covers instants before the Unix epoch.
    const system_clock::time_point instants[] = {
        system_clock::time_point{},
        system_clock::from_time_t(static_cast<std::time_t>(UnixSeconds(2026, 12, 23, 12))),
        std::chrono::floor<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            system_clock::now()),
        system_clock::from_time_t(static_cast<std::time_t>(UnixSeconds(1900, 3, 1, 0))),
    };
    for (system_clock::time_point instant : instants) {
        std::string text = DateTimePref::Encode(instant);
        // Tick counts here are below 2^63, so subtracting 2^63 always leaves a negative number.
        EXPECT_EQ(text.front(), '-') << text;
        EXPECT_EQ(DateTimePref::DecodeTimePoint(text), instant) << text;
    }
    const DateTimePref::Ticks ticks[] = {0, 1, DateTimePref::kUnixEpochTicks, (INT64_C(1) << 62) - 1};
    for (DateTimePref::Ticks value : ticks) {
        EXPECT_EQ(DateTimePref::DecodeTicks(DateTimePref::EncodeTicks(value)), value) << value;
    }
    // Zero ticks land exactly on the lowest 64-bit value, which must still be written and read
    // without overflow.
    EXPECT_EQ(DateTimePref::EncodeTicks(0), "-9223372036854775808");
}

struct ZoneCase {
    const char* zone;
    int month;
    int day;
    int localHour;
    int offsetSeconds;
};

TEST(DateTimePrefTest, DecodesToLocalTimeWithTheOffsetInForce) {
    // Each case is noon UTC. Berlin is one hour ahead in December (13:00, 3600 s) and two in July
    // (14:00, 7200 s), so the offset must be the one valid on that date, not today's.
    const ZoneCase cases[] = {
        {"UTC", 12, 23, 12, 0},
        {"Europe/Berlin", 12, 23, 13, 3600},
        {"Europe/Berlin", 7, 1, 14, 7200},
    };
    ZoneGuard guard;
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.zone);
        if (!std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / c.zone)) {
            // Skipping returns from the whole test, so later cases do not run either; the guard's
            // destructor still restores TZ.
            GTEST_SKIP() << "no zone data for " << c.zone;
        }
        guard.Use(c.zone);
        std::int64_t seconds = UnixSeconds(2026, c.month, c.day, 12);
        // The text is built by hand so that a mistake shared by Encode and Decode cannot cancel
        // out.
        std::string text = std::to_string(ExpectedTicks(seconds) - INT64_C(9223372036854775807) - 1);
        std::optional<LocalDateTime> local = DateTimePref::Decode(text);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->year, 2026);
        EXPECT_EQ(local->month, c.month);
        EXPECT_EQ(local->day, c.day);
        EXPECT_EQ(local->hour, c.localHour);
        EXPECT_EQ(local->minute, 0);
        EXPECT_EQ(local->second, 0);
        EXPECT_EQ(local->subsecondTicks, 0);
        EXPECT_EQ(local->utcOffsetSeconds, c.offsetSeconds);
    }
}

TEST(DateTimePrefTest, TextThatIsNotAnIntegerGivesNothing) {
    // The last two entries are well-formed integers that do not fit in 64 bits; the final one is
    // just one below the lowest value. The others fail on blanks, a plus sign, a lone minus or
    // leftover characters, so a parsed prefix such as the 12 in 12x is not enough.
    const char* cases[] = {"",
                           "abc",
                           "12x",
                           " 12",
                           "12 ",
                           "1.5",
                           "+5",
                           "-",
                           "0x10",
                           "99999999999999999999",
                           "-9223372036854775809"};
    for (const char* text : cases) {
        EXPECT_FALSE(DateTimePref::DecodeTicks(text)) << '"' << text << '"';
        EXPECT_FALSE(DateTimePref::Decode(text)) << '"' << text << '"';
        EXPECT_FALSE(DateTimePref::DecodeTimePoint(text)) << '"' << text << '"';
    }
}

TEST(DateTimePrefTest, InstantsBeyondTheClockDecodeToLocalTimeOnly) {
    // The largest tick count lies in the year 14614, past what the system clock holds.
    std::string text = DateTimePref::EncodeTicks((INT64_C(1) << 62) - 1);
    EXPECT_FALSE(DateTimePref::DecodeTimePoint(text));
    std::optional<LocalDateTime> local = DateTimePref::Decode(text);
    ASSERT_TRUE(local);
    EXPECT_GT(local->year, 14000);
}

TEST(DateTimePrefTest, InstantsBeyondTheClockReadAsItsEndOnTheirSide) {
    using TimePoint = DateTimePref::TimePoint;
    // Too late gives the clock's maximum and too early its minimum, while an instant within range,
    // here the Unix epoch, passes through unchanged.
    struct Case {
        DateTimePref::Ticks ticks;
        TimePoint expected;
    } cases[] = {
        {(INT64_C(1) << 62) - 1, TimePoint::max()},
        {0, TimePoint::min()},
        {DateTimePref::kUnixEpochTicks, TimePoint{}},
    };
    for (const Case& c : cases) {
        std::string text = DateTimePref::EncodeTicks(c.ticks);
        EXPECT_EQ(DateTimePref::DecodeClampedTimePoint(text), c.expected) << text;
    }
    // Clamping applies to numbers out of range; unreadable text still yields no value.
    EXPECT_FALSE(DateTimePref::DecodeClampedTimePoint("not a moment"));
}

} // namespace
} // namespace qs
