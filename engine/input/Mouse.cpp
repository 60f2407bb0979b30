/*
 * Registers the mouse's controls and turns each setter call into a queued change, so nothing reads
 * the new value before InputSystem::Update applies it.
 */
#include "engine/input/Mouse.h"

namespace qs {

Mouse::Mouse(InputSystem& system)
    : InputDevice(system, "Mouse"), m_position(AddControl("position", InputControlType::Vector2)),
      m_leftButton(AddControl("leftButton", InputControlType::Button)),
      m_rightButton(AddControl("rightButton", InputControlType::Button)),
      m_middleButton(AddControl("middleButton", InputControlType::Button)) {}

void Mouse::SetPosition(float x, float y) {
    Queue(m_position, {x, y});
}

void Mouse::SetButton(MouseButton button, bool pressed) {
    InputControl& control = button == MouseButton::Left    ? m_leftButton
                            : button == MouseButton::Right ? m_rightButton
                                                           : m_middleButton;
    Queue(control, {pressed ? 1.f : 0.f, 0.f});
}

// Flips y by subtraction: 100 pixels from the top of a 1080-pixel screen becomes 980 from the
// bottom.
glm::vec2 Mouse::ScreenFromWindow(float x, float yFromTop, float screenHeight) {
    return {x, screenHeight - yFromTop};
}

} // namespace qs
