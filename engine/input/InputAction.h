#pragma once
// An action of an action map: a button that is pressed or not, or a value that a control drives.
//
// Button: reads 1 while any bound control is pressed (the maximum over them), 0 otherwise; fires
// started then performed on the press and canceled on the release.
// Value: reads the value of the bound control that changed last; fires started then performed when
// it leaves its default (zero), performed on every further change, canceled when it returns to zero.
// Both fire canceled when disabled while actuated. A disabled action reads zero and fires nothing.
// With the initial state check, enabling takes up the current state of the controls at once (and
// fires as for a change); without it, the action sees only the changes made after it is enabled.

#include "engine/input/InputActionCallbackContext.h"
#include "engine/input/InputActionEvent.h"
#include "engine/input/InputActionPhase.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace qs {

class InputActionMap;

enum class InputActionType { Button, Value };

// A control counts as pressed from this value up.
inline constexpr float kInputPressPoint = 0.5f;

class InputAction {
public:
    using CallbackContext = InputActionCallbackContext;

    struct Definition {
        std::string name;
        std::string id;
        InputActionType type = InputActionType::Button;
        InputControlType expectedControlType = InputControlType::Button;
        bool initialStateCheck = false;
    };

    InputAction(InputActionMap& map, Definition definition);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return m_definition.name; }
    const std::string& id() const { return m_definition.id; }
    InputActionType type() const { return m_definition.type; }
    InputControlType expectedControlType() const { return m_definition.expectedControlType; }
    bool initialStateCheck() const { return m_definition.initialStateCheck; }
    InputActionMap& actionMap() const { return m_map; }
    bool enabled() const { return m_phase != InputActionPhase::Disabled; }
    InputActionPhase phase() const { return m_phase; }
    // Bindings of this action in its map, in map order.
    std::vector<InputBinding> bindings() const;
    // The controls the enabled action listens to, after the asset's binding mask and device filter.
    const std::vector<InputControl*>& controls() const { return m_controls; }

    // float (a Vector2 action reads its length) or glm::vec2 (Button and Axis actions read (value, 0)).
    template <class T> T ReadValue() const {
        if constexpr (std::is_same_v<T, float>)
            return FloatOf(expectedControlType(), m_value);
        else if constexpr (std::is_same_v<T, glm::vec2>)
            return m_value;
        else
            static_assert(std::is_same_v<T, float>, "actions read as float or glm::vec2");
    }

    // Button actions: whether the last input update pressed or released it at least once. A press and
    // its release within one frame read 0 afterwards, yet both of these are true then.
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;

    InputActionEvent& started() { return m_started; }
    InputActionEvent& performed() { return m_performed; }
    InputActionEvent& canceled() { return m_canceled; }

    void Enable();
    void Disable();

    // Called by the input system after it changed `control`.
    void OnControlChanged(const InputControl& control);
    // Resolves the bindings again (after the asset's mask or devices changed); an enabled action is
    // disabled and enabled again around it.
    void Rebind();

    static float FloatOf(InputControlType type, glm::vec2 value);

private:
    void ResolveControls();
    bool ListensTo(const InputControl& control) const;
    void Take(glm::vec2 value, const InputControl* control);
    void Fire(InputActionEvent& event, InputActionPhase phase, const InputControl* control);

    InputActionMap& m_map;
    Definition m_definition;
    InputActionPhase m_phase = InputActionPhase::Disabled;
    glm::vec2 m_value{0.f, 0.f};
    // The input system's update count at the last press and release; 0 for never.
    std::uint64_t m_pressedInUpdate = 0;
    std::uint64_t m_releasedInUpdate = 0;
    std::vector<InputControl*> m_controls;
    InputActionEvent m_started;
    InputActionEvent m_performed;
    InputActionEvent m_canceled;
};

} // namespace qs
