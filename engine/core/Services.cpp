#include "engine/core/Services.h"

#include "engine/core/Engine.h"

#include <atomic>

namespace qs {

namespace detail {
std::size_t NextEngineLocalSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}
} // namespace detail

Services::Services() : m_dispatcher(std::make_shared<DispatchQueue>()) {}

Services::~Services() {
    // Outside clients first: they may still hold engine state, never the other way round.
    // Moved out first, so a client that asks for services as it goes sees none half-destroyed.
    auto services = std::move(m_services);
    m_services.clear();
    services.clear();
    while (!m_localOrder.empty()) {
        LocalEntry e = m_localOrder.back();
        m_localOrder.pop_back();
        void* p = m_locals[e.slot];
        m_locals[e.slot] = nullptr;
        e.destroy(p);
    }
}

Services& Services::Current() {
    if (Engine::hasCurrent())
        return Engine::current().services();
    static Services fallback;
    return fallback;
}

} // namespace qs
