/*
 * Owns the action maps and offers lookup, enabling and filtering across them. Lookups go through
 * the maps in the order they were added, so earlier maps win on duplicate names. The binding mask
 * and device list are kept here but applied by the actions when they resolve their controls, which
 * is why changing either one rebinds the actions.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/input/internal/InputNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace qs {

InputActionAsset::InputActionAsset(std::string name, InputSystem& system)
    : m_name(std::move(name)), m_system(system) {}

// The actions leave the input system as they go, without firing canceled callbacks.
InputActionAsset::~InputActionAsset() = default;

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    for (const auto& map : m_maps) {
        // Ids must match exactly, while names ignore case.
        if (map->id() == nameOrId || internal::EqualsIgnoreCase(map->name(), nameOrId))
            return map.get();
    }
    if (throwIfNotFound)
        throw std::invalid_argument(fmt::format("input: no action map '{}' in asset '{}'", nameOrId, m_name));
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // "Player/Jump" searches for Jump in the map Player alone; a plain "Jump" tries the maps in
    // turn. The split is at the first slash, so any later one stays in the action part.
    auto slash = actionNameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* map = FindActionMap(actionNameOrId.substr(0, slash)))
            found = map->FindAction(actionNameOrId.substr(slash + 1));
    } else {
        for (const auto& map : m_maps) {
            // The assignment is intended: it keeps the result and ends the loop at the first hit.
            if ((found = map->FindAction(actionNameOrId)))
                break;
        }
    }
    if (!found && throwIfNotFound)
        throw std::invalid_argument(
            fmt::format("input: no action '{}' in asset '{}'", actionNameOrId, m_name));
    return found;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    // Compares addresses without dereferencing the pointer; null gives false.
    return action && std::find(m_actions.begin(), m_actions.end(), action) != m_actions.end();
}

void InputActionAsset::Enable() {
    for (const auto& map : m_maps)
        map->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& map : m_maps)
        map->Disable();
}

// One enabled action is enough, so this can be true while others are disabled. An asset without
// actions reads as disabled.
bool InputActionAsset::enabled() const {
    return std::any_of(m_actions.begin(), m_actions.end(), [](const InputAction* a) { return a->enabled(); });
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> result;
    for (const auto& map : m_maps)
        result.insert(result.end(), map->bindings().begin(), map->bindings().end());
    return result;
}

// The index runs on across maps in the order that bindings() uses, so it can index that list. If
// the first map has 3 bindings and the match is the second one of the next map, the result is 4.
// Without a match, action is set to null.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction*& action) const {
    int index = 0;
    for (const auto& map : m_maps) {
        for (const InputBinding& binding : map->bindings()) {
            if (mask.Matches(binding)) {
                action = map->FindAction(binding.action);
                return index;
            }
            ++index;
        }
    }
    action = nullptr;
    return -1;
}

void InputActionAsset::SetBindingMask(std::optional<InputBinding> mask) {
    // Stored before rebinding because the actions read the mask while resolving; an empty optional
    // lifts the filter.
    m_bindingMask = std::move(mask);
    RebindAll();
}

void InputActionAsset::SetDevices(std::optional<std::vector<InputDevice*>> devices) {
    // An empty optional accepts every device, whereas an empty list accepts none.
    m_devices = std::move(devices);
    RebindAll();
}

InputActionMap& InputActionAsset::AddActionMap(std::string mapName, std::string id) {
    // Maps are held by pointer, so the returned reference stays valid when the vector grows.
    m_maps.push_back(std::make_unique<InputActionMap>(*this, std::move(mapName), std::move(id)));
    return *m_maps.back();
}

// Enabled actions are disabled and enabled again, so one that is held may fire canceled here.
// Disabled ones just refresh their control list.
void InputActionAsset::RebindAll() {
    for (InputAction* action : m_actions)
        action->Rebind();
}

} // namespace qs
