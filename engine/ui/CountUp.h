#pragma once
// Counts a number label up as it is drawn: from 0 when the label is shown, and from the number drawn
// before whenever its value changes. The label's own text is never touched, so whatever reads it
// reads the value at once; only what is drawn counts, and it ends on the text exactly. A text that
// is not a plain whole number is drawn as it is.

#include "engine/core/Engine.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qs {

class CountUp : public Behaviour<CountUp> {
    QS_COMPONENT(CountUp)
public:
    float seconds = 0.9f;
    // Waits this long after the label is shown before counting (the panel arriving first).
    float delaySeconds = 0.f;

    // What to draw for this text at this real time (Time::unscaledTime); the same text once counted.
    std::string Shown(const std::string& text, float now) const;

    // A text of digits alone, without sign or grouping, that fits 64 bits.
    static std::optional<std::int64_t> WholeNumber(const std::string& text);

    void OnEnable() override;

private:
    std::int64_t ValueAt(float now) const;

    mutable bool m_fresh = true;
    mutable std::int64_t m_from = 0;
    mutable std::int64_t m_target = 0;
    mutable float m_startedAt = 0.f;
    float m_shownAt = 0.f;
};

} // namespace qs
