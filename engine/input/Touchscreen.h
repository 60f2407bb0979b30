#pragma once
// The touchscreen, as one primary touch: "position" (Vector2) and "Press" (Button).
// Positions are screen pixels from the bottom-left corner, as for the mouse.

#include "engine/input/InputDevice.h"

namespace qs {

class Touchscreen : public InputDevice {
public:
    explicit Touchscreen(InputSystem& system);

    InputControl& position() const { return m_position; }
    InputControl& press() const { return m_press; }

    // A finger goes down or up at `position`; the position is applied before the press changes.
    void SetTouch(bool pressed, glm::vec2 position);
    // The finger moves while down.
    void SetPosition(glm::vec2 position);

private:
    InputControl& m_position;
    InputControl& m_press;
};

} // namespace qs
