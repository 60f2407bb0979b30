// The saved free-spin moment: any stored text decodes or gives nothing, what decodes encodes back
// to the same ticks, and every tick count is a moment once clamped to the clock.

#include "game/progress/DateTimePref.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Decodes the same bytes in four ways and aborts when the results contradict each other, which the
// fuzzer records as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto ticks = qs::DateTimePref::DecodeTicks(text);
    auto local = qs::DateTimePref::Decode(text);
    auto instant = qs::DateTimePref::DecodeTimePoint(text);
    auto clamped = qs::DateTimePref::DecodeClampedTimePoint(text);
    // `instant` may be empty although ticks exist, but the clamped moment must exist exactly when
    // ticks do, and must equal `instant` when there is one.
    if (ticks.has_value() != clamped.has_value() || (instant && clamped != instant)) {
        std::fprintf(stderr, "the clamped moment disagrees with the ticks\n");
        std::abort();
    }
    if (!ticks) {
        if (local || instant) {
            std::fprintf(stderr, "text with no ticks decoded to a moment\n");
            std::abort();
        }
        return 0;
    }
    // Ticks are compared rather than text, so a different spelling of the same number is accepted.
    if (*ticks < 0 || qs::DateTimePref::DecodeTicks(qs::DateTimePref::EncodeTicks(*ticks)) != ticks) {
        std::fprintf(stderr, "ticks %lld do not survive encoding\n", static_cast<long long>(*ticks));
        std::abort();
    }
    // A missing local time is allowed here. The day is checked only against 31, not against its
    // month's length.
    if (local && (local->month < 1 || local->month > 12 || local->day < 1 || local->day > 31 ||
                  local->hour < 0 || local->hour > 23 || local->subsecondTicks < 0 ||
                  local->subsecondTicks >= qs::DateTimePref::kTicksPerSecond)) {
        std::fprintf(stderr, "ticks %lld give an impossible local time\n", static_cast<long long>(*ticks));
        std::abort();
    }
    // Only the unclamped moment must give back the exact ticks, since clamping may change them.
    if (instant && qs::DateTimePref::ToTicks(*instant) != *ticks) {
        std::fprintf(stderr, "ticks %lld do not survive the clock\n", static_cast<long long>(*ticks));
        std::abort();
    }
    return 0;
}
