#pragma once
// What a started, performed or canceled callback learns about its action.

#include "engine/input/InputActionPhase.h"

#include <glm/vec2.hpp>

#include <type_traits>

namespace qs {

class InputAction;
class InputControl;

class InputActionCallbackContext {
public:
    InputActionCallbackContext(InputAction& action, InputActionPhase phase, glm::vec2 value,
                               const InputControl* control);

    InputAction& action() const { return m_action; }
    InputActionPhase phase() const { return m_phase; }
    bool started() const { return m_phase == InputActionPhase::Started; }
    bool performed() const { return m_phase == InputActionPhase::Performed; }
    bool canceled() const { return m_phase == InputActionPhase::Canceled; }
    // The control whose change fired the callback; nullptr when enabling or disabling fired it.
    const InputControl* control() const { return m_control; }

    // The action's value when the callback fired; float or glm::vec2, read as InputAction::ReadValue does.
    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, float>)
            return ReadFloat();
        else if constexpr (std::is_same_v<T, glm::vec2>)
            return m_value;
        else
            static_assert(std::is_same_v<T, float>, "actions read as float or glm::vec2");
    }

private:
    float ReadFloat() const;

    InputAction& m_action;
    InputActionPhase m_phase;
    glm::vec2 m_value;
    const InputControl* m_control;
};

} // namespace qs
