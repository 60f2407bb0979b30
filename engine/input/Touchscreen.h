#pragma once
// The touchscreen. The first finger down is the primary touch, the one the game reads: "position"
// (Vector2) and "Press" (Button). Any other finger that comes down while the primary is held is a
// tap finger: it never moves "position" nor lifts "Press", so a second finger neither steers nor
// breaks a click; it has "tapPosition" and "tapPress" of its own, which only the UI reads, so a tap
// on a button works from any finger. A touch that the system takes back is cancelled: "cancel" is
// set around the press ending, and the UI clicks nothing on it.
// Positions are screen pixels from the bottom-left corner, as for the mouse.

#include "engine/input/InputDevice.h"

#include <cstdint>
#include <optional>

namespace qs {

class Touchscreen : public InputDevice {
public:
    explicit Touchscreen(InputSystem& system);

    InputControl& position() const { return m_position; }
    InputControl& press() const { return m_press; }
    InputControl& cancel() const { return m_cancel; }
    InputControl& tapPosition() const { return m_tapPosition; }
    InputControl& tapPress() const { return m_tapPress; }

    // The primary touch goes down or up at `position`; the position is applied before the press changes.
    void SetTouch(bool pressed, glm::vec2 position);
    // The primary touch moves while down.
    void SetPosition(glm::vec2 position);

    // Fingers by the platform's id. The first one down while no primary is held becomes the primary;
    // the next one the tap finger; any more are not heard. A finger not known is ignored.
    void FingerDown(int64_t finger, glm::vec2 position);
    void FingerMove(int64_t finger, glm::vec2 position);
    void FingerUp(int64_t finger, glm::vec2 position);
    // Every finger is taken back (the window lost the touch, the app left the screen): the primary's
    // press ends where it last was and the tap finger's too, with "cancel" set, so nothing is tapped.
    void CancelFingers();
    bool primaryDown() const { return m_primary.has_value(); }
    // Where a finger that is down was last put; the origin for one that is not.
    glm::vec2 FingerAt(int64_t finger) const;

private:
    InputControl& m_position;
    InputControl& m_press;
    InputControl& m_cancel;
    InputControl& m_tapPosition;
    InputControl& m_tapPress;
    std::optional<int64_t> m_primary;
    std::optional<int64_t> m_tap;
    glm::vec2 m_primaryAt{0.f};
    glm::vec2 m_tapAt{0.f};
};

} // namespace qs
