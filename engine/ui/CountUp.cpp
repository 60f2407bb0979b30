/*
 * Turns a label's text into the number to draw at a given time. OnEnable only marks a fresh start;
 * the next Shown call begins the count, and later calls restart it when the parsed value differs
 * from the target.
 */
#include "engine/ui/CountUp.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace qs {

void CountUp::OnEnable() {
    m_fresh = true;
    m_shownAt = Time::unscaledTime();
}

std::optional<std::int64_t> CountUp::WholeNumber(const std::string& text) {
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::int64_t CountUp::ValueAt(float now) const {
    float t = seconds > 0.f ? std::clamp((now - m_startedAt) / seconds, 0.f, 1.f) : 1.f;
    // Fast at first and slow into the value, so the last digits can be read as they land.
    float eased = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
    // From 100 to 200 at half time, eased is 0.875 and this gives 187.
    return m_from + static_cast<std::int64_t>(std::floor(static_cast<double>(m_target - m_from) * eased));
}

std::string CountUp::Shown(const std::string& text, float now) const {
    std::optional<std::int64_t> value = WholeNumber(text);
    if (!value)
        return text;
    if (m_fresh) {
        m_fresh = false;
        m_from = 0;
        m_target = *value;
        m_startedAt = m_shownAt + delaySeconds;
    } else if (*value != m_target) {
        // Read before m_target changes, since ValueAt still needs the old target here.
        m_from = ValueAt(now);
        m_target = *value;
        m_startedAt = now;
    }
    if (now - m_startedAt >= seconds)
        return text;
    return std::to_string(ValueAt(now));
}

} // namespace qs
