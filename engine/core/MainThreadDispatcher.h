#pragma once
// The current engine's main-thread queue, reached statically (see DispatchQueue).
// A worker thread that may outlive the frame it started in holds
// Services::sharedDispatcher() instead.

#include "engine/core/Object.h"

#include <functional>

namespace qs {

class MainThreadDispatcher {
public:
    static void Post(std::function<void()> work);
    // Dropped, not run, when `owner` is gone by the time the queue drains.
    static void Post(const Object& owner, std::function<void()> work);
    static int Drain();
    static int pending();
};

} // namespace qs
