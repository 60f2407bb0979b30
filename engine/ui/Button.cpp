/*
 * Handles a button's clicks, its press animation and its look in each state. SetPressed records
 * only times and a release depth; DepthAt derives the squash from them for a given moment, and
 * SquashAt turns that into a scale, so nothing is advanced per frame.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiImage.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace qs {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled())
        return false;
    onClick.Invoke();
    return true;
}

void Button::SetPressed(bool pressed) {
    // A repeated call must not restart the animation.
    if (pressed == m_pressed)
        return;
    float now = Time::unscaledTime();
    if (pressed) {
        m_pressedAt = now;
    } else {
        // A tap that goes down and up within a frame still shows half a squash, so it is seen.
        m_releaseDepth = std::max(DepthAt(now), 0.5f);
        m_releasedAt = now;
    }
    m_pressed = pressed;
}

float Button::DepthAt(float now) const {
    if (m_pressed) {
        float t = std::clamp((now - m_pressedAt) / kSquashSeconds, 0.f, 1.f);
        // Eases out: halfway through the press, t = 0.5 gives a depth of 0.75.
        return t * (2.f - t);
    }
    float t = (now - m_releasedAt) / kSpringSeconds;
    if (t >= 1.f || t < 0.f)
        return 0.f;
    // A damped spring back: past rest once (the button swells a little), then still.
    return m_releaseDepth * (1.f - t) * (1.f - t) * std::cos(t * 3.f * 3.14159265f / 2.f);
}

float Button::SquashAt(float now) const {
    float depth = DepthAt(now);
    // With squashScale 0.9, a depth of 0.5 gives 0.95, and a negative depth gives more than 1.
    return depth == 0.f ? 1.f : 1.f - (1.f - squashScale) * depth;
}

UiImage* Button::image() const {
    if (auto* target = targetGraphic.get())
        return target;
    return GetComponent<UiImage>();
}

ButtonLook Button::Resolve(const UiImage& graphic) const {
    ButtonLook look{graphic.color, graphic.shape};
    if (transition == ButtonTransition::ColorTint) {
        // Disabled wins over pressed.
        glm::vec4 tint = !interactable ? disabledColor : (m_pressed ? pressedColor : normalColor);
        look.color *= tint;
    } else if (transition == ButtonTransition::SpriteSwap && m_pressed && interactable) {
        look.color = pressedSpriteColor;
        look.shape = pressedShape;
    } else if (transition == ButtonTransition::SpriteSwap && !interactable) {
        look.color *= disabledColor;
    }
    return look;
}

} // namespace qs
