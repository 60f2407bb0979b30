/*
 * Turns finger events into queued control changes. Two roles are handed out, primary and tap, and
 * each finger event is routed by the role its id holds. Positions are queued before presses, so
 * whatever reacts to a press already reads the new place.
 */
#include "engine/input/Touchscreen.h"

namespace qs {

Touchscreen::Touchscreen(InputSystem& system)
    : InputDevice(system, "Touchscreen"), m_position(AddControl("position", InputControlType::Vector2)),
      m_press(AddControl("Press", InputControlType::Button)),
      m_cancel(AddControl("cancel", InputControlType::Button)),
      m_tapPosition(AddControl("tapPosition", InputControlType::Vector2)),
      m_tapPress(AddControl("tapPress", InputControlType::Button)) {}

void Touchscreen::SetTouch(bool pressed, glm::vec2 position) {
    Queue(m_position, position);
    Queue(m_press, {pressed ? 1.f : 0.f, 0.f});
}

void Touchscreen::SetPosition(glm::vec2 position) {
    Queue(m_position, position);
}

void Touchscreen::FingerDown(int64_t finger, glm::vec2 position) {
    // A repeated down for a finger that already has a role must not give it the second role too.
    if (m_primary == finger || m_tap == finger)
        return;
    if (!m_primary) {
        m_primary = finger;
        m_primaryAt = position;
        SetTouch(true, position);
    } else if (!m_tap) {
        m_tap = finger;
        m_tapAt = position;
        Queue(m_tapPosition, position);
        Queue(m_tapPress, {1.f, 0.f});
    }
}

void Touchscreen::FingerMove(int64_t finger, glm::vec2 position) {
    if (m_primary == finger) {
        m_primaryAt = position;
        SetPosition(position);
    } else if (m_tap == finger) {
        m_tapAt = position;
        Queue(m_tapPosition, position);
    }
}

glm::vec2 Touchscreen::FingerAt(int64_t finger) const {
    if (m_primary == finger)
        return m_primaryAt;
    if (m_tap == finger)
        return m_tapAt;
    return glm::vec2(0.f);
}

void Touchscreen::FingerUp(int64_t finger, glm::vec2 position) {
    // The tap finger is not promoted. With 7 as primary and 9 as tap, lifting 7 leaves 9 the tap
    // finger, and the next new finger becomes primary.
    if (m_primary == finger) {
        m_primary.reset();
        SetTouch(false, position);
    } else if (m_tap == finger) {
        m_tap.reset();
        Queue(m_tapPosition, position);
        Queue(m_tapPress, {0.f, 0.f});
    }
}

void Touchscreen::CancelFingers() {
    if (!m_primary && !m_tap)
        return;
    // The order matters: cancel reads 1 while the presses end and drops to 0 only afterwards.
    Queue(m_cancel, {1.f, 0.f});
    if (m_primary)
        Queue(m_press, {0.f, 0.f});
    if (m_tap)
        Queue(m_tapPress, {0.f, 0.f});
    Queue(m_cancel, {0.f, 0.f});
    m_primary.reset();
    m_tap.reset();
}

} // namespace qs
