/*
 * Maps the slider's 0 to 1 position to an x around zero, so with travel 800 a value of 0.25 gives
 * -200, and keeps y and z.
 */
#include "game/meta/NeedleView.h"

namespace qs {

void NeedleView::LateUpdate() {
    Slider* s = slider.get();
    RectTransform* n = needle.get();
    if (!s || !n)
        return;
    Vector3 p = n->transform().localPosition();
    p.x = (s->normalizedValue() - 0.5f) * travel;
    n->transform().SetLocalPosition(p);
}

} // namespace qs
