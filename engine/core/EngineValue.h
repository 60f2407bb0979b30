#pragma once
// A class-wide switch of the whole run that reads and assigns like a plain static
// (`static inline EngineValue<bool> EnableAllAds{true};`, `if (EnableAllAds)`, `EnableAllAds = false;`)
// but of which every engine holds its own, starting at the given value (see EngineLocal).

#include "engine/core/EngineLocal.h"

#include <optional>

namespace qs {

template <class T> class EngineValue {
public:
    explicit EngineValue(T start) : m_start(start) {}
    EngineValue(const EngineValue&) = delete;

    T get() const { return m_value->value.value_or(m_start); }
    operator T() const { return get(); }
    EngineValue& operator=(T value) {
        m_value->value = value;
        return *this;
    }
    // What every engine starts with.
    T start() const { return m_start; }

private:
    struct Slot {
        std::optional<T> value;
    };
    T m_start;
    EngineLocal<Slot> m_value;
};

} // namespace qs
