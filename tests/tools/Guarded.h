#pragma once
// A value the test thread sets and a local server's handler threads read. Every access takes the
// lock and a reader gets a copy, so a handler still busy with an earlier request (one that stalls
// on purpose, say) never reads a value half way through being replaced.

#include <mutex>
#include <utility>

namespace qs::test {

template <class T>
class Guarded {
public:
    Guarded(T value) : m_value(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    Guarded& operator=(T value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
        return *this;
    }
    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

} // namespace qs::test
