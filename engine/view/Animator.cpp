/*
 * Advances the walk phase by distance covered, one full turn per strideLength, and holds it when
 * standing.
 */
#include "engine/view/Animator.h"

#include <cmath>

namespace qs {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

void Animator::Update() {
    float velocity = GetFloat("Velocity");
    if (velocity <= 0.f)
        return;
    m_walkPhase = std::fmod(m_walkPhase + kTwoPi * velocity / strideLength * Time::deltaTime(), kTwoPi);
}

} // namespace qs
