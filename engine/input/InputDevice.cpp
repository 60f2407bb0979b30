/*
 * Owns the controls of a device and hands new values to the input system's queue.
 */
#include "engine/input/InputDevice.h"

#include "engine/input/InputSystem.h"
#include "engine/input/internal/InputNames.h"

namespace qs {

InputDevice::InputDevice(InputSystem& system, std::string name) : m_system(system), m_name(std::move(name)) {}

InputDevice::~InputDevice() = default;

InputControl* InputDevice::FindControl(std::string_view controlName) const {
    // AddControl does not check for duplicates; of two controls with the same name, the first
    // added is found.
    for (const auto& control : m_controls) {
        if (internal::EqualsIgnoreCase(control->name(), controlName))
            return control.get();
    }
    return nullptr;
}

InputControl& InputDevice::AddControl(std::string controlName, InputControlType type) {
    // Queued changes point at controls, so each has its own allocation and stays put as the vector
    // grows.
    m_controls.push_back(std::make_unique<InputControl>(*this, std::move(controlName), type));
    return *m_controls.back();
}

// The control keeps its old value until the system's next Update.
void InputDevice::Queue(InputControl& control, glm::vec2 value) {
    m_system.QueueChange(control, value);
}

} // namespace qs
