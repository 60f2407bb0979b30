#include "engine/ui/EventSystem.h"

#include "engine/core/EngineLocal.h"

#include <algorithm>
#include <vector>

namespace qs {

namespace {
// Live instances in creation order; the newest is current, whatever order they die in.
struct EventSystems {
    std::vector<EventSystem*> registered;
    EventSystem fallback{EventSystem::DefaultTag{}};
};
EngineLocal<EventSystems> s_systems;
} // namespace

EventSystem::EventSystem() : m_registry(&s_systems->registered) {
    m_registry->push_back(this);
}

EventSystem::~EventSystem() {
    if (m_registry)
        std::erase(*m_registry, this);
}

EventSystem& EventSystem::current() {
    EventSystems& s = *s_systems;
    return s.registered.empty() ? s.fallback : *s.registered.back();
}

} // namespace qs
