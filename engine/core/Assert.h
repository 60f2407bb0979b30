#pragma once
// Programmer-error checks with a hookable handler, so tests can catch them.

#include <functional>
#include <string_view>

namespace qs {

using AssertHandler = std::function<void(std::string_view condition, std::string_view file, int line)>;

// The default handler logs the failure and aborts. Returns the previous handler.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(std::string_view condition, std::string_view file, int line);

} // namespace qs

#define QS_ASSERT(cond)                                                                                      \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::qs::AssertFailed(#cond, __FILE__, __LINE__);                                                   \
    } while (false)
