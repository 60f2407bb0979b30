/*
 * Feeds one primary touch into the input queue, position ahead of press, so a callback fired by
 * the press already finds the finger's new place.
 */
#include "engine/input/Touchscreen.h"

namespace qs {

Touchscreen::Touchscreen(InputSystem& system)
    : InputDevice(system, "Touchscreen"), m_position(AddControl("position", InputControlType::Vector2)),
      m_press(AddControl("Press", InputControlType::Button)) {}

void Touchscreen::SetTouch(bool pressed, glm::vec2 position) {
    Queue(m_position, position);
    Queue(m_press, {pressed ? 1.f : 0.f, 0.f});
}

void Touchscreen::SetPosition(glm::vec2 position) {
    Queue(m_position, position);
}

} // namespace qs
