#pragma once
// A named set of actions and their bindings, enabled and disabled together.
// Build it (AddAction, AddBinding) before enabling it.

#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return m_name; }
    const std::string& id() const { return m_id; }
    InputActionAsset& asset() const { return m_asset; }
    // In declaration order.
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return m_actions; }
    const std::vector<InputBinding>& bindings() const { return m_bindings; }

    // By name (case-insensitive) or id. Missing: nullptr, or std::invalid_argument with throwIfNotFound.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    bool enabled() const;

    InputAction& AddAction(InputAction::Definition definition);
    void AddBinding(InputBinding binding);

private:
    InputActionAsset& m_asset;
    std::string m_name;
    std::string m_id;
    std::vector<std::unique_ptr<InputAction>> m_actions;
    std::vector<InputBinding> m_bindings;
};

} // namespace qs
