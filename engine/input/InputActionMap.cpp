/*
 * Owns its actions and bindings, and passes enabling and disabling on to each action in
 * declaration order. It keeps no enabled flag of its own, so its state is read from the actions.
 */
#include "engine/input/InputActionMap.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/internal/InputNames.h"

#include <fmt/format.h>

#include <stdexcept>

namespace qs {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : m_asset(asset), m_name(std::move(name)), m_id(std::move(id)) {}

InputAction* InputActionMap::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& action : m_actions) {
        // Ids must match exactly. The first match in declaration order wins.
        if (action->id() == nameOrId || internal::EqualsIgnoreCase(action->name(), nameOrId))
            return action.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument(
            fmt::format("input: no action '{}' in action map '{}'", nameOrId, m_name));
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& action : m_actions)
        action->Enable();
}

void InputActionMap::Disable() {
    for (const auto& action : m_actions)
        action->Disable();
}

// One action enabled on its own is enough; a map without actions counts as disabled.
bool InputActionMap::enabled() const {
    for (const auto& action : m_actions) {
        if (action->enabled())
            return true;
    }
    return false;
}

InputAction& InputActionMap::AddAction(InputAction::Definition definition) {
    // The asset keeps a plain pointer to the action. Holding each action by unique_ptr keeps that
    // address valid when the vector grows.
    m_actions.push_back(std::make_unique<InputAction>(*this, std::move(definition)));
    m_asset.OnActionAdded(*m_actions.back());
    return *m_actions.back();
}

void InputActionMap::AddBinding(InputBinding binding) {
    m_bindings.push_back(std::move(binding));
}

} // namespace qs
