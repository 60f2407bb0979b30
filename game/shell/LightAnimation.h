#pragma once
// Flickers a row of bulbs at random, like a marquee: every `Delay` seconds each bulb
// is lit or dark with even chance, independently of the others.

#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"

#include <vector>

namespace qs {

class LightAnimation : public Behaviour<LightAnimation> {
    QS_COMPONENT(LightAnimation)
public:
    // Seconds of game time between two redraws.
    float Delay = 1.f;
    std::vector<Ref<UiImage>> lights;

protected:
    void Update() override;

private:
    float m_timeElapsed = 0.f;
};

} // namespace qs
