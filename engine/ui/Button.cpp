/*
 * Guards clicks and works out how a button's image is painted. Resolve starts from the graphic's
 * own look and returns an adjusted copy, leaving the image itself unchanged.
 */
#include "engine/ui/Button.h"

#include "engine/ui/UiImage.h"

namespace qs {

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled())
        return false;
    onClick.Invoke();
    return true;
}

UiImage* Button::image() const {
    if (auto* target = targetGraphic.get())
        return target;
    return GetComponent<UiImage>();
}

ButtonLook Button::Resolve(const UiImage& graphic) const {
    ButtonLook look{graphic.color, graphic.shape};
    if (transition == ButtonTransition::ColorTint) {
        // Disabled wins over pressed. The product is per component: an image alpha of 0.8 with the
        // default disabled alpha of 0.5 gives 0.4.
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
