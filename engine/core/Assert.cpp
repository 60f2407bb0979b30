/*
 * Passes a failed check to the installed handler, or logs it and aborts when there is none. If the
 * handler returns, execution continues after the check.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <utility>

namespace qs {

static AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}

AssertHandler SetAssertHandler(AssertHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void AssertFailed(std::string_view condition, std::string_view file, int line) {
    if (Handler()) {
        Handler()(condition, file, line);
        return;
    }
    Log::Error("assert: {} failed at {}:{}", condition, file, line);
    std::abort();
}

} // namespace qs
