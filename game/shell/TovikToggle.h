#pragma once
// An on/off switch whose knob slides and whose colour fades between its off and on
// looks, in real time so that it keeps moving while the game is paused.

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

namespace qs {

class TovikToggle : public Behaviour<TovikToggle, Toggle> {
    QS_COMPONENT(TovikToggle)
public:
    // Where the knob sits when on and when off.
    Ref<RectTransform> OnPos;
    Ref<RectTransform> OffPos;
    // The knob that slides; optional.
    Ref<RectTransform> TogglePos;
    // The graphic whose colour fades; optional.
    Ref<UiImage> ToggleImage;
    glm::vec4 OnColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 OffColor{0.5f, 0.5f, 0.5f, 1.f};
    // Change of the switch's position per real second: a full slide takes 1/3 s.
    float TransitionSpeed = 3.f;

    // 0 shows the off look, 1 the on look.
    float visualPosition() const { return m_t; }

protected:
    void Update() override;

private:
    void PlaceKnob();

    float m_t = 0.f;
};

} // namespace qs
