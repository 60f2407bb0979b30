#include "game/shell/LightAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace qs {

void LightAnimation::Update() {
    if (m_timeElapsed >= Delay) {
        // Hiding a bulb only stops it drawing; its object stays active.
        for (Ref<UiImage>& light : lights)
            if (UiImage* image = light.get())
                image->SetEnabled(Random::Range(0, 2) == 1);
        // The redraw frame adds no time, so redraws come every Delay plus one frame.
        m_timeElapsed = 0.f;
    } else {
        m_timeElapsed += Time::deltaTime();
    }
}

} // namespace qs
