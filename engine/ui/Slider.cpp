/*
 * Passes each value being set through Constrain before storing it, and SetValue fires the event
 * only when the stored result differs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace qs {

float Slider::Constrain(float value) const {
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    // std::clamp would hand NaN back, as comparisons with NaN are false.
    if (std::isnan(value))
        value = lo;
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    float constrained = Constrain(value);
    if (constrained == m_value)
        return;
    // Stored before the event, so a handler that calls value() sees the new one.
    m_value = constrained;
    onValueChanged.Invoke(m_value);
}

void Slider::SetValueWithoutNotify(float value) {
    m_value = Constrain(value);
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    if (range == 0.f)
        return 0.f;
    return std::clamp((m_value - minValue) / range, 0.f, 1.f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * normalized);
}

} // namespace qs
