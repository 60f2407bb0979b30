#include "engine/view/CameraShake.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
constexpr float kTwoPi = 6.2831853f;
// Two unrelated frequencies so the camera wanders instead of sliding on a line.
constexpr float kFrequencyX = 19.f;
constexpr float kFrequencyY = 13.f;
} // namespace

void CameraShake::Add(float amplitude, float duration) {
    if (!(duration > 0.f) || !std::isfinite(amplitude)) {
        Log::Error("view: impulse with amplitude {} and duration {} ignored", amplitude, duration);
        return;
    }
    // Each impulse starts at a different point of the wobble so stacked kills do not cancel out.
    float phase = 0.7f + 2.1f * static_cast<float>(m_added++ % 3);
    m_impulses.push_back({amplitude, duration, 0.f, phase});
}

glm::vec2 CameraShake::offset() const {
    glm::vec2 sum{0.f};
    for (const Impulse& i : m_impulses) {
        float left = 1.f - i.age / i.duration;
        float envelope = left * left;
        sum.x += i.amplitude * envelope * std::sin(kTwoPi * kFrequencyX * i.age + i.phase);
        sum.y += i.amplitude * envelope * std::sin(kTwoPi * kFrequencyY * i.age + i.phase + 1.3f);
    }
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    return length > kMaxOffset ? sum * (kMaxOffset / length) : sum;
}

void CameraShake::Advance(float dt) {
    for (Impulse& i : m_impulses)
        i.age += dt;
    std::erase_if(m_impulses, [](const Impulse& i) { return i.age >= i.duration; });
}

} // namespace qs
