/*
 * Turns control changes into the started, performed and canceled events of an action. Enable
 * resolves bindings to controls and registers with the input system; OnControlChanged then feeds
 * values to Take, which compares them with the stored phase and value and fires through Fire.
 * Handlers may disable the action while an event runs, so the code checks the phase again after a
 * callback before it goes on.
 */
#include "engine/input/InputAction.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/input/internal/InputNames.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace qs {
namespace {

// One-dimensional controls travel in x with y at 0, so the rest of the code handles a single value
// type.
glm::vec2 ValueOf(const InputControl& control) {
    if (control.type() == InputControlType::Vector2)
        return control.value();
    return {control.value().x, 0.f};
}

bool IsActuated(InputActionPhase phase) {
    return phase == InputActionPhase::Started || phase == InputActionPhase::Performed;
}

} // namespace

InputAction::InputAction(InputActionMap& map, Definition definition)
    : m_map(map), m_definition(std::move(definition)) {}

// Unregisters without firing canceled, unlike Disable.
InputAction::~InputAction() {
    if (enabled())
        m_map.asset().system().RemoveEnabledAction(*this);
}

std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> result;
    for (const InputBinding& binding : m_map.bindings()) {
        if (internal::EqualsIgnoreCase(binding.action, name()))
            result.push_back(binding);
    }
    return result;
}

float InputAction::FloatOf(InputControlType type, glm::vec2 value) {
    // A stick at (0.6, 0.8) reads 1; other types return x with its sign.
    return type == InputControlType::Vector2 ? glm::length(value) : value.x;
}

void InputAction::Enable() {
    if (enabled())
        return;
    // Resolved before registering, so the control list is ready when the system starts reporting
    // changes.
    ResolveControls();
    m_phase = InputActionPhase::Waiting;
    m_value = {0.f, 0.f};
    m_map.asset().system().AddEnabledAction(*this);
    if (!m_definition.initialStateCheck || m_controls.empty())
        return;
    if (type() == InputActionType::Button) {
        // The largest value decides, so one held control is enough to start the button pressed.
        float pressed = 0.f;
        for (const InputControl* control : m_controls)
            pressed = std::max(pressed, control->ReadFloat());
        Take({pressed, 0.f}, nullptr);
        return;
    }
    // The control that changed last holds the current state; ties go to the first binding.
    const InputControl* latest = m_controls.front();
    for (const InputControl* control : m_controls) {
        if (control->changeStamp() > latest->changeStamp())
            latest = control;
    }
    // No control is passed because the event comes from enabling, not from a change.
    Take(ValueOf(*latest), nullptr);
}

void InputAction::Disable() {
    if (!enabled())
        return;
    if (IsActuated(m_phase)) {
        m_value = {0.f, 0.f};
        Fire(m_canceled, InputActionPhase::Canceled, nullptr);
        // A canceled handler may have called Disable itself; the action is then already
        // unregistered and must not be removed twice.
        if (!enabled())
            return;
    }
    m_phase = InputActionPhase::Disabled;
    m_value = {0.f, 0.f};
    m_map.asset().system().RemoveEnabledAction(*this);
}

bool InputAction::WasPressedThisFrame() const {
    // The stamp matches until the system's update count moves on, so no per-frame reset is needed.
    // The zero test keeps an action that was never pressed from matching a count of 0.
    return enabled() && m_pressedInUpdate != 0 && m_pressedInUpdate == m_map.asset().system().updateCount();
}

bool InputAction::WasReleasedThisFrame() const {
    return enabled() && m_releasedInUpdate != 0 && m_releasedInUpdate == m_map.asset().system().updateCount();
}

void InputAction::Rebind() {
    if (!enabled()) {
        ResolveControls();
        return;
    }
    // Disabling first fires canceled for an actuated action while its old controls are still
    // listed; Enable then resolves the new ones.
    Disable();
    Enable();
}

void InputAction::OnControlChanged(const InputControl& control) {
    if (!enabled() || !ListensTo(control))
        return;
    if (type() == InputActionType::Button) {
        // Reads the bound controls again instead of using the changed one alone: with two keys
        // held, letting go of one keeps the button pressed.
        float pressed = 0.f;
        for (const InputControl* bound : m_controls)
            pressed = std::max(pressed, bound->ReadFloat());
        Take({pressed, 0.f}, &control);
    } else {
        Take(ValueOf(control), &control);
    }
}

void InputAction::ResolveControls() {
    m_controls.clear();
    const InputActionAsset& asset = m_map.asset();
    for (const InputBinding& binding : bindings()) {
        // A binding outside the mask contributes no control.
        if (asset.bindingMask() && !asset.bindingMask()->Matches(binding))
            continue;
        InputControl* control = asset.system().FindControl(binding.path);
        if (!control)
            continue;
        if (const auto& devices = asset.devices()) {
            if (std::find(devices->begin(), devices->end(), &control->device()) == devices->end())
                continue;
        }
        // Two bindings may lead to the same control; it is listed once, at the place of the first.
        if (std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end())
            m_controls.push_back(control);
    }
}

bool InputAction::ListensTo(const InputControl& control) const {
    return std::find(m_controls.begin(), m_controls.end(), &control) != m_controls.end();
}

void InputAction::Take(glm::vec2 value, const InputControl* control) {
    // Taken before anything fires, since Fire overwrites m_phase.
    bool actuated = IsActuated(m_phase);
    bool atRest;
    if (type() == InputActionType::Button) {
        // With the press point at 0.5, 0.7 is stored as 0.7 and 0.4 as 0. Moving from 0.7 to 0.9
        // updates the value but fires nothing.
        bool pressed = value.x >= kInputPressPoint;
        m_value = pressed ? value : glm::vec2{0.f, 0.f};
        // Holding a button, or leaving it up, fires nothing; only crossing the press point does.
        if (pressed == actuated)
            return;
        atRest = !pressed;
        (pressed ? m_pressedInUpdate : m_releasedInUpdate) = m_map.asset().system().updateCount();
    } else {
        // An unchanged value fires nothing. For example, x going 0, 0.5, 0.5, 1, 0 gives started
        // and performed, nothing, performed, canceled.
        if (value == m_value)
            return;
        m_value = value;
        atRest = value == glm::vec2{0.f, 0.f};
    }
    if (atRest) {
        if (actuated) {
            Fire(m_canceled, InputActionPhase::Canceled, control);
            // Return to Waiting unless the handler moved the phase on, for instance by disabling
            // the action.
            if (m_phase == InputActionPhase::Canceled)
                m_phase = InputActionPhase::Waiting;
        }
        return;
    }
    if (!actuated) {
        Fire(m_started, InputActionPhase::Started, control);
        // If a started handler disabled the action, performed must not follow and bring its phase
        // back to life.
        if (m_phase != InputActionPhase::Started)
            return;
    }
    Fire(m_performed, InputActionPhase::Performed, control);
}

void InputAction::Fire(InputActionEvent& event, InputActionPhase phase, const InputControl* control) {
    // Set before the callbacks so that handlers see the new phase, and so that a change they make
    // survives for the caller to check.
    m_phase = phase;
    event.Invoke(CallbackContext(*this, phase, m_value, control));
}

} // namespace qs
