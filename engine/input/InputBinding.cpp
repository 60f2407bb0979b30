/*
 * Tests a mask field by field: an empty field is skipped, a filled one must agree.
 */
#include "engine/input/InputBinding.h"

#include "engine/input/internal/InputNames.h"

namespace qs {

bool InputBinding::Matches(const InputBinding& binding) const {
    // Without this test an empty mask would pass each check below and match every binding.
    if (id.empty() && path.empty() && action.empty())
        return false;
    if (!id.empty() && id != binding.id)
        return false;
    if (!path.empty() && !internal::EqualsIgnoreCase(path, binding.path))
        return false;
    return action.empty() || internal::EqualsIgnoreCase(action, binding.action);
}

} // namespace qs
