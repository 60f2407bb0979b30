/*
 * Compares names regardless of case and cuts control paths into views of the caller's text, which
 * must outlive them.
 */
#include "engine/input/internal/InputNames.h"

#include <cctype>

namespace qs::internal {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool SplitControlPath(std::string_view path, std::string_view& layout, std::string_view& control) {
    if (path.size() < 4 || path.front() != '<')
        return false;
    auto close = path.find('>');
    if (close == std::string_view::npos || close == 1 || close + 1 >= path.size() || path[close + 1] != '/')
        return false;
    // For "<Mouse>/position" close is 6, giving "Mouse" and "position". Both outputs are written
    // even when the control part is then rejected.
    layout = path.substr(1, close - 1);
    control = path.substr(close + 2);
    return !control.empty() && control.find('/') == std::string_view::npos;
}

} // namespace qs::internal
