/*
 * Converts between clock instants, UTC tick counts, stored decimal text and local calendar fields.
 * Encoding goes from instant to ticks to text. The decoders share DecodeTicks and then differ in
 * how they treat a count outside the clock's range: one refuses it, one clamps it, and one
 * bypasses the clock for local time. Failures come back as an empty optional.
 */
#include "game/progress/DateTimePref.h"

#include <charconv>
#include <ctime>
#include <limits>

namespace qs {

namespace {

using TickDuration = std::chrono::duration<DateTimePref::Ticks, std::ratio<1, DateTimePref::kTicksPerSecond>>;

constexpr std::uint64_t kLocalKindBit = std::uint64_t{1} << 63;
// The count occupies the low 62 bits; bit 62 belongs to neither constant and is dropped both ways.
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

} // namespace

DateTimePref::Ticks DateTimePref::ToTicks(TimePoint instant) {
    // floor rounds towards the past on both sides of the epoch; a plain cast would round earlier
    // instants forward.
    return std::chrono::floor<TickDuration>(instant.time_since_epoch()).count() + kUnixEpochTicks;
}

std::optional<DateTimePref::TimePoint> DateTimePref::FromTicks(Ticks utcTicks) {
    using Duration = TimePoint::duration;
    // Compared in ticks so the conversion below cannot overflow the clock's representation.
    constexpr Ticks kMin = std::chrono::duration_cast<TickDuration>(Duration::min()).count() + 1;
    constexpr Ticks kMax = std::chrono::duration_cast<TickDuration>(Duration::max()).count() - 1;
    // The epoch is added to the bounds, so the unchecked input enters no arithmetic until it is
    // known to be in range.
    if (utcTicks < kMin + kUnixEpochTicks || utcTicks > kMax + kUnixEpochTicks) {
        return std::nullopt;
    }
    return TimePoint(std::chrono::duration_cast<Duration>(TickDuration(utcTicks - kUnixEpochTicks)));
}

std::string DateTimePref::Encode(TimePoint instant) {
    return EncodeTicks(ToTicks(instant));
}

// Counts from 0 to 2^62 - 1 survive a round trip: 5 is stored as -9223372036854775803 and the mask
// in DecodeTicks brings back 5. A negative count loses its sign.
std::string DateTimePref::EncodeTicks(Ticks utcTicks) {
    // Setting bit 63 makes the number negative: the stored value is the tick count minus 2^63.
    auto stored = static_cast<Ticks>((static_cast<std::uint64_t>(utcTicks) & kTicksMask) | kLocalKindBit);
    return std::to_string(stored);
}

std::optional<DateTimePref::Ticks> DateTimePref::DecodeTicks(std::string_view text) {
    Ticks value = 0;
    const char* end = text.data() + text.size();
    auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "12x", " 12" and "+12" are all refused.
    if (error != std::errc() || rest != end || text.empty()) {
        return std::nullopt;
    }
    return static_cast<Ticks>(static_cast<std::uint64_t>(value) & kTicksMask);
}

std::optional<DateTimePref::TimePoint> DateTimePref::DecodeTimePoint(std::string_view text) {
    std::optional<Ticks> ticks = DecodeTicks(text);
    if (!ticks) {
        return std::nullopt;
    }
    return FromTicks(*ticks);
}

// Empty only when the text is unreadable.
std::optional<DateTimePref::TimePoint> DateTimePref::DecodeClampedTimePoint(std::string_view text) {
    std::optional<Ticks> ticks = DecodeTicks(text);
    if (!ticks) {
        return std::nullopt;
    }
    if (std::optional<TimePoint> instant = FromTicks(*ticks)) {
        return instant;
    }
    // The clock's range spans its own epoch, so a tick count it cannot hold lies past the end on
    // that count's side of the epoch.
    return *ticks > kUnixEpochTicks ? TimePoint::max() : TimePoint::min();
}

std::optional<LocalDateTime> DateTimePref::Decode(std::string_view text) {
    std::optional<Ticks> ticks = DecodeTicks(text);
    if (!ticks) {
        return std::nullopt;
    }
    return ToLocal(*ticks);
}

std::optional<LocalDateTime> DateTimePref::ToLocal(Ticks utcTicks) {
    // Below zero, division and remainder would truncate towards zero and give a negative subsecond
    // part.
    if (utcTicks < 0) {
        return std::nullopt;
    }
    constexpr Ticks kUnixEpochSeconds = kUnixEpochTicks / kTicksPerSecond;
    std::time_t seconds = static_cast<std::time_t>(utcTicks / kTicksPerSecond - kUnixEpochSeconds);
    std::tm local{};
    // localtime_r need not reread the time zone setting itself.
    tzset();
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::nullopt;
    }
    LocalDateTime result;
    // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    // Taken from the UTC count, as the offset is in whole seconds and leaves the fraction
    // unchanged.
    result.subsecondTicks = static_cast<int>(utcTicks % kTicksPerSecond);
    result.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
    return result;
}

} // namespace qs
