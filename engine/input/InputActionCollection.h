#pragma once
// What any set of actions offers: an asset, or a wrapper that owns one and passes these on.

#include "engine/input/InputBinding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class InputAction;
class InputDevice;

class InputActionCollection {
public:
    virtual ~InputActionCollection() = default;

    // Only bindings that the mask matches are used; nullopt uses all. Takes effect at once.
    virtual const std::optional<InputBinding>& bindingMask() const = 0;
    virtual void SetBindingMask(std::optional<InputBinding> mask) = 0;
    // Only controls of these devices are used; nullopt uses every device. Takes effect at once.
    virtual const std::optional<std::vector<InputDevice*>>& devices() const = 0;
    virtual void SetDevices(std::optional<std::vector<InputDevice*>> devices) = 0;
    virtual const std::vector<std::string>& controlSchemes() const = 0;

    virtual bool Contains(const InputAction* action) const = 0;
    // Every action, in map then declaration order.
    virtual std::vector<InputAction*>::const_iterator begin() const = 0;
    virtual std::vector<InputAction*>::const_iterator end() const = 0;

    virtual void Enable() = 0;
    virtual void Disable() = 0;

    // Every binding, in map then declaration order.
    virtual std::vector<InputBinding> bindings() const = 0;
    // "Map/Action", an action name or an action id. Missing: nullptr, or std::invalid_argument with
    // throwIfNotFound.
    virtual InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const = 0;
    // Index into bindings() of the first binding that `mask` matches, and its action through `action`;
    // -1 and nullptr when none matches.
    virtual int FindBinding(const InputBinding& mask, InputAction*& action) const = 0;
};

} // namespace qs
