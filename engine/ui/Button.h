#pragma once
// A clickable button; it tints its target image while pressed or disabled, and is drawn squashed
// while held, springing back once let go. The squash is only drawn: the button's rectangle, its
// transform and what a press hits stay where they are.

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
    void SetPressed(bool pressed);

    // The drawn scale at the deepest point of a press; 1 draws no squash.
    float squashScale = 0.9f;
    static constexpr float kSquashSeconds = 0.06f;
    static constexpr float kSpringSeconds = 0.24f;
    // The drawn scale at this real time (Time::unscaledTime): going down while held, springing back
    // with a small overshoot after, and exactly 1 once the spring has run.
    float SquashAt(float now) const;
    // The target image's look with the state's tint or swap applied.
    ButtonLook Resolve(const UiImage& graphic) const;

private:
    bool m_pressed = false;
    // Real times of the last press and release; the spring starts from the depth the press reached.
    float m_pressedAt = -1e9f;
    float m_releasedAt = -1e9f;
    float m_releaseDepth = 0.f;
    float DepthAt(float now) const;
};

} // namespace qs
