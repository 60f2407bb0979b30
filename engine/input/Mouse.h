#pragma once
// The mouse: "position" (Vector2) and "leftButton", "rightButton", "middleButton" (Button).
//
// Positions are screen pixels with the origin at the bottom-left corner of the screen and y
// growing upwards, so the window layer flips SDL's top-down y (see ScreenFromWindow).
// SDL also synthesises mouse events from touches; the window layer drops those (their
// `which` is SDL_TOUCH_MOUSEID) and feeds the touch to the Touchscreen instead. Should one slip
// through, Button actions still count the press once, as they take the maximum of their controls.

#include "engine/input/InputDevice.h"

namespace qs {

enum class MouseButton { Left, Right, Middle };

class Mouse : public InputDevice {
public:
    explicit Mouse(InputSystem& system);

    InputControl& position() const { return m_position; }
    InputControl& leftButton() const { return m_leftButton; }
    InputControl& rightButton() const { return m_rightButton; }
    InputControl& middleButton() const { return m_middleButton; }

    // Screen pixels from the bottom-left corner; applied at the next InputSystem::Update.
    void SetPosition(float x, float y);
    void SetButton(MouseButton button, bool pressed);

    // Converts a window position measured from the top (as SDL reports it) to screen pixels from the
    // bottom of a screen `screenHeight` pixels high.
    static glm::vec2 ScreenFromWindow(float x, float yFromTop, float screenHeight);

private:
    InputControl& m_position;
    InputControl& m_leftButton;
    InputControl& m_rightButton;
    InputControl& m_middleButton;
};

} // namespace qs
