#pragma once
// Turns the command line into an engine set-up and a platform (a window or headless),
// and hands the engine to it.

#include "app/AppOptions.h"
#include "engine/platform/Platform.h"

namespace qs {

// Returns the process exit code.
int RunGame(const AppOptions& options, const FrameHooks& hooks = {});

} // namespace qs
