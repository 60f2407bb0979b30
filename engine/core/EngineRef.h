#pragma once
// The static `instance` of a scene component: a liveness-checked handle of which
// every engine holds its own, so a destroyed or foreign engine's component never
// shows through. Reads like a Ref: `instance.get()`, `instance->`, `if (instance)`.

#include "engine/core/EngineLocal.h"
#include "engine/core/Object.h"

namespace qs {

template <class T> class EngineRef {
public:
    T* get() const { return m_ref->get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    EngineRef& operator=(Ref<T> target) {
        *m_ref = std::move(target);
        return *this;
    }
    EngineRef& operator=(T* target) {
        *m_ref = Ref<T>(target);
        return *this;
    }
    void Reset() { m_ref->Reset(); }
    // The handle as stored, for identity comparisons.
    const Ref<T>& ref() const { return *m_ref; }

private:
    EngineLocal<Ref<T>> m_ref;
};

} // namespace qs
