#include "game/shell/TovikToggle.h"

#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace qs {
namespace {

glm::vec2 Centre(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

} // namespace

void TovikToggle::Update() {
    float change = TransitionSpeed * Time::unscaledDeltaTime();
    m_t = std::clamp(m_t + (isOn() ? change : -change), 0.f, 1.f);
    // The widget's own knob follows too, so a switch without its own graphics still slides.
    knobPosition = m_t;
    PlaceKnob();
    if (UiImage* image = ToggleImage.get())
        image->color = glm::mix(OffColor, OnColor, m_t);
}

void TovikToggle::PlaceKnob() {
    RectTransform* knob = TogglePos.get();
    RectTransform* on = OnPos.get();
    RectTransform* off = OffPos.get();
    if (!knob || !on || !off)
        return;
    UiSystem* ui = gameObject().engine().GetSystem<UiSystem>();
    glm::vec2 screen = ui ? ui->screenSize() : glm::vec2(1080.f, 1920.f);
    glm::vec2 target = glm::mix(Centre(off->ResolveRect(screen)), Centre(on->ResolveRect(screen)), m_t);
    // Moves the knob by what separates its centre from the target; its local offset carries the move.
    glm::vec2 shift = target - Centre(knob->ResolveRect(screen));
    Transform& t = knob->transform();
    t.SetLocalPosition(t.localPosition() + Vector3(shift, 0.f));
}

} // namespace qs
