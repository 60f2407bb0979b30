#pragma once
// Name matching shared by the input system's lookups.

#include <string_view>

namespace qs::internal {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Splits "<Layout>/control" into its two parts; false when the text has another shape.
bool SplitControlPath(std::string_view path, std::string_view& layout, std::string_view& control);

} // namespace qs::internal
