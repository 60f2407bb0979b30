#pragma once
// A set of action maps, usually built from a JSON description:
//
//   { "asset": "Name",
//     "maps": [ { "name": "Map", "id": "#map-1",
//                 "actions": [ { "name": "Fire", "id": "#action-1", "kind": "Button" | "Value",
//                                "control": "Button" | "Axis" | "Vector2",
//                                "initialStateCheck": false } ],
//                 "bindings": [ { "id": "#binding-1", "path": "<Mouse>/leftButton", "action": "Fire" } ] } ],
//     "controlSchemes": [] }
//
// Ids start with '#', followed by letters, digits, '-' or '_', and are unique within the asset.
// "initialStateCheck" and "controlSchemes" may be left out. Unknown keys are errors.

#include "engine/input/InputActionCollection.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class InputActionAsset : public InputActionCollection {
public:
    // Logs an "input: ..." error line saying where and what, and returns nullptr, when the text is
    // not JSON, does not follow the format or names a control path that `system` does not have.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json,
                                                      InputSystem& system = InputSystem::current());

    InputActionAsset(std::string name, InputSystem& system);
    // Fires no callbacks, not even canceled ones for actuated actions.
    ~InputActionAsset() override;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return m_name; }
    InputSystem& system() const { return m_system; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return m_maps; }
    // Names of the control schemes; the game's assets have none.
    const std::vector<std::string>& controlSchemes() const override { return m_controlSchemes; }

    // By name (case-insensitive) or id. Missing: nullptr, or std::invalid_argument with throwIfNotFound.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // An action name matches in the first map that has it.
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const override;
    bool Contains(const InputAction* action) const override;

    void Enable() override;
    void Disable() override;
    // True while any action is enabled.
    bool enabled() const;

    std::vector<InputAction*>::const_iterator begin() const override { return m_actions.begin(); }
    std::vector<InputAction*>::const_iterator end() const override { return m_actions.end(); }
    std::vector<InputBinding> bindings() const override;
    int FindBinding(const InputBinding& mask, InputAction*& action) const override;

    const std::optional<InputBinding>& bindingMask() const override { return m_bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask) override;
    const std::optional<std::vector<InputDevice*>>& devices() const override { return m_devices; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices) override;

    InputActionMap& AddActionMap(std::string mapName, std::string id);
    void AddControlScheme(std::string schemeName) { m_controlSchemes.push_back(std::move(schemeName)); }
    // Called by a map as an action is added to it.
    void OnActionAdded(InputAction& action) { m_actions.push_back(&action); }

private:
    void RebindAll();

    std::string m_name;
    InputSystem& m_system;
    std::vector<std::unique_ptr<InputActionMap>> m_maps;
    std::vector<InputAction*> m_actions;
    std::vector<std::string> m_controlSchemes;
    std::optional<InputBinding> m_bindingMask;
    std::optional<std::vector<InputDevice*>> m_devices;
};

} // namespace qs
