#include "engine/core/MainThreadDispatcher.h"

namespace qs {

std::mutex MainThreadDispatcher::s_mutex;
std::vector<std::function<void()>> MainThreadDispatcher::s_queue;

void MainThreadDispatcher::Post(std::function<void()> work) {
    std::lock_guard lock(s_mutex);
    s_queue.push_back(std::move(work));
}

int MainThreadDispatcher::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(s_mutex);
        work.swap(s_queue);
    }
    for (auto& w : work)
        w();
    return static_cast<int>(work.size());
}

int MainThreadDispatcher::pending() {
    std::lock_guard lock(s_mutex);
    return static_cast<int>(s_queue.size());
}

} // namespace qs
