/*
 * Keeps the phase and value as copies from the moment of the callback, while the action is a
 * reference that must outlive the context.
 */
#include "engine/input/InputActionCallbackContext.h"

#include "engine/input/InputAction.h"

namespace qs {

InputActionCallbackContext::InputActionCallbackContext(InputAction& action, InputActionPhase phase,
                                                       glm::vec2 value, const InputControl* control)
    : m_action(action), m_phase(phase), m_value(value), m_control(control) {}

// The action's expected control type decides how the stored vector becomes one number.
float InputActionCallbackContext::ReadFloat() const {
    return InputAction::FloatOf(m_action.expectedControlType(), m_value);
}

} // namespace qs
