#pragma once
// A variable that looks static but of which every engine holds its own value, so a
// test that makes a fresh engine sees fresh state. Declare it at namespace or class
// scope (`static inline EngineLocal<State> s_state;`) and reach the current
// engine's value with `*s_state` or `s_state->`.

#include "engine/core/Services.h"

#include <cstddef>

namespace qs {

namespace detail {
std::size_t NextEngineLocalSlot();
}

template <class T> class EngineLocal {
public:
    EngineLocal() : m_slot(detail::NextEngineLocalSlot()) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& get() const { return Services::Current().Local<T>(m_slot); }
    T& in(Services& services) const { return services.Local<T>(m_slot); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }

private:
    std::size_t m_slot;
};

} // namespace qs
