#pragma once

#include "engine/core/EngineLocal.h"

#include <optional>

namespace qs {

// A bool of the whole run that reads and assigns like a plain one; each engine has its own, starting
// at the given value.
class RunFlag {
public:
    explicit RunFlag(bool start) : m_start(start) {}
    operator bool() const { return m_value->value.value_or(m_start); }
    RunFlag& operator=(bool value) {
        m_value->value = value;
        return *this;
    }

private:
    struct Value {
        std::optional<bool> value;
    };
    bool m_start;
    EngineLocal<Value> m_value;
};

} // namespace qs
