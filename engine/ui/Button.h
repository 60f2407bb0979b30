#pragma once
// A clickable button; it tints its target image while pressed or disabled.

#include "engine/core/Engine.h"
#include "engine/render/RenderFrame.h"

namespace qs {

class UiImage;

enum class ButtonTransition { None, ColorTint, SpriteSwap };

// How the button's target image is painted this frame.
struct ButtonLook {
    glm::vec4 color{1.f};
    SpriteShape shape = SpriteShape::Rect;
};

class Button : public Behaviour<Button> {
    QS_COMPONENT(Button)
public:
    bool interactable = true;
    SimpleEvent onClick;
    // Fired when the pointer goes down on the button, before any click.
    SimpleEvent onPointerDown;

    ButtonTransition transition = ButtonTransition::ColorTint;
    // The image that shows the button's state; empty means the image on the button's own object.
    Ref<UiImage> targetGraphic;
    // Tints multiply the target image's own colour.
    glm::vec4 normalColor{1.f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Sprite swap: the look that replaces the image's own while pressed.
    SpriteShape pressedShape = SpriteShape::Rect;
    glm::vec4 pressedSpriteColor{0.8f, 0.8f, 0.8f, 1.f};

    // A click from the pointer or a script: fires onClick once when interactable and active.
    bool Click();

    // The target image, or nullptr when there is none.
    UiImage* image() const;
    // True while the pointer that went down on this button is held over it.
    bool isPressed() const { return m_pressed; }
    // Set by the UI system as the pointer goes down, moves and goes up.
    void SetPressed(bool pressed) { m_pressed = pressed; }
    // The target image's look with the state's tint or swap applied.
    ButtonLook Resolve(const UiImage& graphic) const;

private:
    bool m_pressed = false;
};

} // namespace qs
