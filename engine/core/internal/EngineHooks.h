#pragma once
// The engine's walk over the components that take a hook, shared by its normal and held frames.

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace qs {

template <class Fn> void Engine::ForEachHooked(unsigned hook, Fn&& fn) {
    // Objects created during the walk wait for the next frame.
    for (size_t i = 0, n = m_objects.size(); i < n; ++i) {
        GameObject* o = m_objects[i].get();
        if (!o || !(o->m_hooks & hook) || o->m_pendingDestroy || !o->activeInHierarchy())
            continue;
        for (size_t j = 0; j < o->m_components.size(); ++j) {
            Component* c = o->m_components[j].get();
            if (!(c->m_hooks & hook) || !c->m_enabled || c->m_pendingDestroy || !c->m_started)
                continue;
            if (!o->activeInHierarchy())
                break;
            fn(*c);
        }
    }
}

} // namespace qs
