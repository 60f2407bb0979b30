#pragma once
// Completions from worker threads and SDK stand-ins reach game state only
// through this queue, which the engine drains once per frame on the main thread.

#include <functional>
#include <mutex>
#include <vector>

namespace qs {

class MainThreadDispatcher {
public:
    // Safe from any thread.
    static void Post(std::function<void()> work);
    // Runs everything posted so far, in order. Work posted while draining runs next time.
    static int Drain();
    static int pending();

private:
    static std::mutex s_mutex;
    static std::vector<std::function<void()>> s_queue;
};

} // namespace qs
