#pragma once
// A screen-shake source: each impulse shakes the main camera with a decaying wobble.

#include "engine/core/Engine.h"

namespace qs {

class ImpulseSource : public Behaviour<ImpulseSource> {
    QS_COMPONENT(ImpulseSource)
public:
    // Peak offset in world units and how long the shake lasts, seconds.
    float amplitude = 0.35f;
    float duration = 0.25f;

    // Emits one impulse with the configured settings.
    void GenerateImpulse();
    int impulseCount() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace qs
