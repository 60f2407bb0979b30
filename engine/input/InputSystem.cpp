/*
 * Carries control changes from the devices to the enabled actions. Device setters only queue a
 * change; Update moves the queue into the applied list, writes each value into its control and
 * then lets the enabled actions react, so a callback sees the controls exactly as they stood after
 * that change. Callbacks may enable or disable actions, so a walk over the action list goes by
 * index and a count of running walks decides whether a removed entry is nulled or erased.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Services.h"
#include "engine/input/InputAction.h"
#include "engine/input/internal/InputNames.h"

#include <algorithm>

namespace qs {

InputSystem::InputSystem() : m_mouse(*this), m_touchscreen(*this) {}
InputSystem::InputSystem(FallbackTag) : m_mouse(*this), m_touchscreen(*this), m_fallback(true) {}

InputSystem::~InputSystem() {
    // The engine's own default instance goes with the engine and has nothing to clear.
    if (m_fallback)
        return;
    Services& services = Services::Current();
    // Only the system that the services currently hold is withdrawn; destroying any other one
    // leaves the current system in place.
    if (services.Holds(*this))
        services.Provide<InputSystem>(nullptr);
}

InputSystem& InputSystem::current() {
    return Services::Current().Get<InputSystem>();
}

std::unique_ptr<InputSystem> InputSystem::MakeNull() {
    return std::make_unique<InputSystem>(FallbackTag{});
}

std::vector<InputDevice*> InputSystem::devices() {
    return {&m_mouse, &m_touchscreen};
}

InputControl* InputSystem::FindControl(std::string_view path) {
    std::string_view layout;
    std::string_view controlName;
    if (!internal::SplitControlPath(path, layout, controlName))
        return nullptr;
    for (InputDevice* device : devices()) {
        if (internal::EqualsIgnoreCase(device->name(), layout))
            return device->FindControl(controlName);
    }
    return nullptr;
}

void InputSystem::Update() {
    // An Update from inside an action callback would pull the list being walked from under it.
    if (m_walking > 0)
        return;
    m_applied.clear();
    m_applied.swap(m_queue);
    ++m_updateCount;
    for (const Change& change : m_applied) {
        // Stamps start at 1, which leaves 0 to mean never changed, and they run on across updates.
        change.control->Apply(change.value, ++m_lastStamp);
        if (m_actionsHeld)
            continue;
        ++m_walking;
        // Actions enabled by a callback take up the state themselves and skip this change.
        std::size_t count = m_enabledActions.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (InputAction* action = m_enabledActions[i])
                action->OnControlChanged(*change.control);
        }
        if (--m_walking == 0)
            std::erase(m_enabledActions, nullptr);
    }
}

void InputSystem::SetActionsHeld(bool held) {
    if (held == m_actionsHeld || m_walking > 0)
        return;
    m_actionsHeld = held;
    if (held)
        return;
    ++m_walking;
    std::size_t count = m_enabledActions.size();
    // The control list is copied and the entry checked again before each control, since a callback
    // may disable this action or change its controls.
    for (std::size_t i = 0; i < count; ++i)
        if (InputAction* action = m_enabledActions[i])
            for (InputControl* control : std::vector<InputControl*>(action->controls()))
                if (m_enabledActions[i] == action)
                    action->OnControlChanged(*control);
    if (--m_walking == 0)
        std::erase(m_enabledActions, nullptr);
}

void InputSystem::QueueChange(InputControl& control, glm::vec2 value) {
    m_queue.push_back({&control, value});
}

void InputSystem::AddEnabledAction(InputAction& action) {
    if (std::find(m_enabledActions.begin(), m_enabledActions.end(), &action) == m_enabledActions.end())
        m_enabledActions.push_back(&action);
}

void InputSystem::RemoveEnabledAction(InputAction& action) {
    // During a walk the entry keeps its place, so the indices of the actions still to be visited
    // do not shift.
    auto it = std::find(m_enabledActions.begin(), m_enabledActions.end(), &action);
    if (it == m_enabledActions.end())
        return;
    if (m_walking > 0)
        *it = nullptr;
    else
        m_enabledActions.erase(it);
}

} // namespace qs
