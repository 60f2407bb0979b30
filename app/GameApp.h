#pragma once
// Sets up the engine, its systems, the store and the services, then runs the
// window loop or the headless loop.

#include "app/AppOptions.h"

#include <functional>

namespace qs {

// Called on the loop's thread around each frame's work (the engine frame and, in a window, the
// present), with the frame's number from 1: benchmarks time the work, tests push window events.
struct FrameHooks {
    std::function<void(int frame)> beforeFrame;
    std::function<void(int frame)> afterFrame;
};

// Returns the process exit code.
int RunGame(const AppOptions& options, const FrameHooks& hooks = {});

} // namespace qs
