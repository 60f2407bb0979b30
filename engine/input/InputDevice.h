#pragma once
// A device of the input system (mouse, touchscreen) with its named controls.
// Setters queue changes; the input system applies them at its next Update.

#include "engine/input/InputControl.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class InputSystem;

class InputDevice {
public:
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    virtual ~InputDevice();

    // The layout name used in control paths: "Mouse" in "<Mouse>/position".
    const std::string& name() const { return m_name; }
    const std::vector<std::unique_ptr<InputControl>>& controls() const { return m_controls; }
    // Case-insensitive, as control paths are; nullptr when the device has no such control.
    InputControl* FindControl(std::string_view controlName) const;

protected:
    InputDevice(InputSystem& system, std::string name);
    InputControl& AddControl(std::string controlName, InputControlType type);
    void Queue(InputControl& control, glm::vec2 value);

private:
    InputSystem& m_system;
    std::string m_name;
    std::vector<std::unique_ptr<InputControl>> m_controls;
};

} // namespace qs
