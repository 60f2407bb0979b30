/*
 * Stores a control's latest value and change stamp, and converts control types to and from their
 * text.
 */
#include "engine/input/InputControl.h"

#include "engine/input/InputDevice.h"

#include <glm/geometric.hpp>

namespace qs {

// Leaves type untouched when the text is not recognized.
bool ParseInputControlType(std::string_view text, InputControlType& type) {
    if (text == "Button")
        type = InputControlType::Button;
    else if (text == "Axis")
        type = InputControlType::Axis;
    else if (text == "Vector2")
        type = InputControlType::Vector2;
    else
        return false;
    return true;
}

std::string_view ToString(InputControlType type) {
    switch (type) {
    case InputControlType::Button:
        return "Button";
    case InputControlType::Axis:
        return "Axis";
    case InputControlType::Vector2:
        return "Vector2";
    }
    // Reached only by a value outside the enum.
    return "?";
}

InputControl::InputControl(InputDevice& device, std::string name, InputControlType type)
    : m_device(device), m_name(std::move(name)), m_type(type) {}

std::string InputControl::path() const {
    return "<" + m_device.name() + ">/" + m_name;
}

// A Vector2 of (3, 4) reads 5, so its direction is lost and the result is not negative; an axis
// keeps its sign.
float InputControl::ReadFloat() const {
    if (m_type == InputControlType::Vector2)
        return glm::length(m_value);
    return m_value.x;
}

// The caller supplies the stamp, because the order runs across all controls.
void InputControl::Apply(glm::vec2 value, std::uint64_t changeStamp) {
    m_value = value;
    m_changeStamp = changeStamp;
}

} // namespace qs
