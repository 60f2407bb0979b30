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

#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class InputActionAsset {
public:
    // Logs an "input: ..." error line saying where and what, and returns nullptr, when the text is
    // not JSON, does not follow the format or names a control path that `system` does not have.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json,
                                                      InputSystem& system = InputSystem::current());

    InputActionAsset(std::string name, InputSystem& system);
    // Fires no callbacks, not even canceled ones for actuated actions.
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return m_name; }
    InputSystem& system() const { return m_system; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return m_maps; }
    // Names of the control schemes; the game's assets have none.
    const std::vector<std::string>& controlSchemes() const { return m_controlSchemes; }

    // By name (case-insensitive) or id. Missing: nullptr, or std::invalid_argument with throwIfNotFound.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", an action name (first map that has it) or an action id. Missing as FindActionMap.
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const;
    bool Contains(const InputAction* action) const;

    void Enable();
    void Disable();
    // True while any action is enabled.
    bool enabled() const;

    // Every action of every map, in map then declaration order.
    std::vector<InputAction*>::const_iterator begin() const { return m_actions.begin(); }
    std::vector<InputAction*>::const_iterator end() const { return m_actions.end(); }
    // Every binding of every map, in map then declaration order.
    std::vector<InputBinding> bindings() const;
    // Index into bindings() of the first binding that `mask` matches, and its action through
    // `action`; -1 and nullptr when none matches.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;

    // Only bindings that the mask matches are used; nullopt uses all. Takes effect at once.
    const std::optional<InputBinding>& bindingMask() const { return m_bindingMask; }
    void SetBindingMask(std::optional<InputBinding> mask);
    // Only controls of these devices are used; nullopt uses every device. Takes effect at once.
    const std::optional<std::vector<InputDevice*>>& devices() const { return m_devices; }
    void SetDevices(std::optional<std::vector<InputDevice*>> devices);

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
