#pragma once
// Sets up the engine, its systems, the store and the services, then runs the
// window loop or the headless loop.

#include "app/AppOptions.h"

namespace qs {

// Returns the process exit code.
int RunGame(const AppOptions& options);

} // namespace qs
