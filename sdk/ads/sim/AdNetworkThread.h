#pragma once
// The simulated networks' own thread, as a real SDK answers from its network thread. Answers
// are handed to it in a batch; it posts each to the main-thread dispatcher, and the hand-over
// waits until it has, so an answer due in one frame reaches the game at the start of the next,
// headless or in a window alike.

#include "engine/core/DispatchQueue.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qs {

class AdNetworkThread {
public:
    AdNetworkThread();
    ~AdNetworkThread();
    AdNetworkThread(const AdNetworkThread&) = delete;
    AdNetworkThread& operator=(const AdNetworkThread&) = delete;

    // Posts every piece of work to the current engine's dispatcher from the network thread;
    // returns once it has. Called on the main thread.
    void PostFromNetwork(std::vector<std::function<void()>> work);
    std::thread::id id() const { return m_thread.get_id(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::function<void()>> m_batch;
    std::shared_ptr<DispatchQueue> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace qs
