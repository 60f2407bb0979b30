#pragma once
// The text format of the saved free-spin moment: a signed 64-bit decimal whose bit 63 marks a local
// time and whose bits 0 to 61 hold the UTC instant in 100 ns ticks since 0001-01-01T00:00:00.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

struct LocalDateTime {
    int year = 1;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
    int second = 0; // 0 to 60
    // 100 ns ticks within the second, 0 to 9,999,999.
    int subsecondTicks = 0;
    // Seconds east of UTC in force at that instant.
    int utcOffsetSeconds = 0;
};

class DateTimePref {
public:
    using Ticks = std::int64_t;
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr std::string_view kKey = "DateTimePref";
    static constexpr Ticks kTicksPerSecond = 10'000'000;
    static constexpr Ticks kUnixEpochTicks = 719'162LL * 86'400 * kTicksPerSecond;

    // UTC ticks since 0001-01-01T00:00:00, rounded down to a whole tick.
    static Ticks ToTicks(TimePoint instant);
    // Nothing when the instant lies outside what the system clock can hold.
    static std::optional<TimePoint> FromTicks(Ticks utcTicks);

    static std::string Encode(TimePoint instant);
    static std::string EncodeTicks(Ticks utcTicks);

    // Nothing when the text is not a plain decimal 64-bit integer.
    static std::optional<Ticks> DecodeTicks(std::string_view text);
    static std::optional<TimePoint> DecodeTimePoint(std::string_view text);
    // As DecodeTimePoint, but every decimal 64-bit integer is a moment: one beyond what the system
    // clock holds (the format reaches the year 14614, the clock about 2262) reads as the clock's
    // latest or earliest, which still lies on the same side of every moment the clock can show.
    static std::optional<TimePoint> DecodeClampedTimePoint(std::string_view text);
    // Converted with the C library's idea of the local zone (TZ) at that instant.
    static std::optional<LocalDateTime> Decode(std::string_view text);
    static std::optional<LocalDateTime> ToLocal(Ticks utcTicks);
};

} // namespace qs
