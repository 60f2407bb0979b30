/*
 * Runs one worker that passes batches of callbacks to a dispatcher. PostFromNetwork fills the
 * shared fields under the mutex, wakes Run and blocks until m_busy clears. The destructor sets
 * m_stop and joins.
 */
#include "sdk/ads/sim/AdNetworkThread.h"

#include "engine/core/Services.h"

namespace qs {

AdNetworkThread::AdNetworkThread() : m_thread([this] { Run(); }) {}

AdNetworkThread::~AdNetworkThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void AdNetworkThread::PostFromNetwork(std::vector<std::function<void()>> work) {
    if (work.empty())
        return;
    std::unique_lock lock(m_mutex);
    m_queue = Services::Current().sharedDispatcher();
    m_batch = std::move(work);
    m_busy = true;
    m_wake.notify_one();
    m_done.wait(lock, [this] { return !m_busy; });
}

void AdNetworkThread::Run() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || m_busy; });
        // Handled before the stop test, so a batch already handed over is still posted when both
        // flags are set.
        if (m_busy) {
            for (auto& w : m_batch)
                m_queue->Post(std::move(w));
            m_batch.clear();
            m_queue.reset();
            m_busy = false;
            m_done.notify_all();
        }
        if (m_stop)
            return;
    }
}

} // namespace qs
