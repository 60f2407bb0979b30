#pragma once
// A binding of an action to a control path, and also a mask that filters bindings.

#include <string>

namespace qs {

struct InputBinding {
    // Unique within its asset; starts with '#'.
    std::string id;
    // A control path such as "<Mouse>/leftButton".
    std::string path;
    // The name of the bound action within the binding's map.
    std::string action;

    // As a mask: true when every non-empty field of this binding equals that of `binding`
    // (paths and action names compared case-insensitively). An empty mask matches nothing.
    bool Matches(const InputBinding& binding) const;

    static InputBinding MaskByPath(std::string path) { return {{}, std::move(path), {}}; }

    bool operator==(const InputBinding&) const = default;
};

} // namespace qs
