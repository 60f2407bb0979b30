#pragma once
// Stored counters and the wallet are the store's 32-bit ints. Adding to one stops at its bounds
// instead of overflowing, so a fortune near the top never wraps negative.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qs {

inline std::int32_t SaturatingAdd(std::int32_t value, std::int64_t change) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Clamping the change first keeps the sum inside 64 bits.
    std::int64_t sum = std::int64_t{value} + std::clamp(change, 2 * kMin, 2 * kMax);
    return static_cast<std::int32_t>(std::clamp(sum, kMin, kMax));
}

} // namespace qs
