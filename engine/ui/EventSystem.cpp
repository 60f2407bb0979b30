#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

namespace qs {

namespace {
// Live instances in creation order; the newest is current, whatever order they die in.
std::vector<EventSystem*>& Registered() {
    static std::vector<EventSystem*> instances;
    return instances;
}
} // namespace

EventSystem::EventSystem() : m_registered(true) {
    Registered().push_back(this);
}

EventSystem::~EventSystem() {
    if (m_registered)
        std::erase(Registered(), this);
}

EventSystem& EventSystem::current() {
    if (!Registered().empty())
        return *Registered().back();
    static EventSystem fallback{DefaultTag{}};
    return fallback;
}

} // namespace qs
