#pragma once
// The --now option: the device's clock starts at a given local date-time and runs on
// with the game's real time, so a headless run sees the same moments every time.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // "2026-03-14T09:30", with optional ":ss", in the local zone; a trailing "Z" or "+hh:mm" / "-hh:mm"
    // names the zone instead. A space may stand for the "T". Nothing, with `error` saying why, otherwise.
    static std::optional<TimePoint> Parse(std::string_view text, std::string& error);
    // From now on the platform clock reads `start` plus the engine's real time since start-up.
    static void Install(TimePoint start);
};

} // namespace qs
