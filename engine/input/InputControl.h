#pragma once
// One control of an input device: a button, an axis or a 2D vector.

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

class InputDevice;

enum class InputControlType { Button, Axis, Vector2 };

// Parses "Button", "Axis" or "Vector2"; returns false for anything else.
bool ParseInputControlType(std::string_view text, InputControlType& type);
std::string_view ToString(InputControlType type);

class InputControl {
public:
    InputControl(InputDevice& device, std::string name, InputControlType type);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    const std::string& name() const { return m_name; }
    InputControlType type() const { return m_type; }
    InputDevice& device() const { return m_device; }
    // "<Mouse>/leftButton": the path a binding uses to reach this control.
    std::string path() const;

    // Buttons read 0 or 1 and axes their value in x; a Vector2 reads both components.
    glm::vec2 value() const { return m_value; }
    // Button and Axis: x; Vector2: its length.
    float ReadFloat() const;
    // Order of the last change among all controls of the input system; 0 when never changed.
    std::uint64_t changeStamp() const { return m_changeStamp; }

    // Called by the input system when it applies a queued event.
    void Apply(glm::vec2 value, std::uint64_t changeStamp);

private:
    InputDevice& m_device;
    std::string m_name;
    InputControlType m_type;
    glm::vec2 m_value{0.f, 0.f};
    std::uint64_t m_changeStamp = 0;
};

} // namespace qs
