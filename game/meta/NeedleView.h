#pragma once
// Places a needle picture over a slider's track at the slider's value, so a bar that
// the player cannot drag reads as a gauge with a pointer.

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace qs {

class NeedleView : public Behaviour<NeedleView> {
    QS_COMPONENT(NeedleView)
public:
    Ref<Slider> slider;
    Ref<RectTransform> needle;
    // Canvas units the needle travels from the minimum to the maximum, centred on its rest place.
    float travel = 800.f;

protected:
    void LateUpdate() override;
};

} // namespace qs
