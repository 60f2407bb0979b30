/*
 * Checks how the device clock is read from text and how it runs once installed. Parse gives a UTC
 * time point or an error text, and Install makes Application::Now start at a given time and
 * advance with the engine's frames. The zone and the application clock are process-wide, so these
 * tests change state that outlives a single Parse or Engine.
 */
#include "app/DeviceClock.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qs {
namespace {

using namespace std::chrono;

TEST(DeviceClock, ReadsDateTimesInTheirZone) {
    std::string error;
    auto utc = DeviceClock::Parse("2026-03-14T09:30:15Z", error);
    ASSERT_TRUE(utc) << error;
    EXPECT_EQ(*utc, sys_days(year(2026) / 3 / 14) + hours(9) + minutes(30) + seconds(15));
    // 11:30 at two hours east of UTC is 09:30 UTC, and a space is accepted in place of the T.
    auto east = DeviceClock::Parse("2026-03-14 11:30+02:00", error);
    ASSERT_TRUE(east) << error;
    EXPECT_EQ(*east, sys_days(year(2026) / 3 / 14) + hours(9) + minutes(30));
    // A local date-time follows the zone of the device.
    setenv("TZ", "UTC", 1);
    tzset();
    auto local = DeviceClock::Parse("2026-03-15T09:30", error);
    ASSERT_TRUE(local) << error;
    // With the zone set to UTC, 09:30 on the 15th is exactly one day after the 09:30 UTC read
    // above.
    EXPECT_EQ(*local - *east, hours(24));
}

// The list mixes text that is no date, days and hours that do not exist, incomplete fields,
// trailing text and years out of range. Each error must name the --now option.
TEST(DeviceClock, RefusesWhatIsNotADateTimeAndSaysWhy) {
    for (const char* bad :
         {"", "tomorrow", "2026-02-30T10:00", "2026-03-14T24:00", "2026-03-14T09:30:5", "2026-03-14T09:30+2",
          "2026/03/14T09:30", "1969-12-31T23:59Z", "2026-03-14T09:30:00 junk", "2201-01-01T00:00Z",
          "2329-03-14T09:00", "9999-12-31T23:59Z"}) {
        std::string error;
        EXPECT_FALSE(DeviceClock::Parse(bad, error)) << bad;
        EXPECT_NE(error.find("--now"), std::string::npos) << bad;
    }
}

TEST(DeviceClock, RunsOnWithTheGamesRealTime) {
    Engine engine;
    auto start = sys_days(year(2026) / 3 / 14) + hours(9);
    DeviceClock::Install(start);
    EXPECT_EQ(floor<seconds>(Application::Now()), start);
    engine.RunFrames(120);
    // 120 frames move the clock by 2 seconds, which is 60 frames a second. Flooring drops any
    // fraction of a second.
    EXPECT_EQ(floor<seconds>(Application::Now()), start + seconds(2));
    // Removes the installed clock, so that later tests in this process do not read it.
    Application::SetClock({});
}

} // namespace
} // namespace qs
