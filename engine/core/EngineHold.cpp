// The frames of a held game (see Engine::SetHeld): only what stands in front of it runs.

#include "engine/core/Engine.h"

#include <algorithm>

namespace qs {

void Engine::KeepRunningWhileHeld(GameObject& object) {
    std::erase_if(m_heldRunners, [](const Ref<GameObject>& o) { return !o; });
    if (!RunsWhileHeld(object))
        m_heldRunners.emplace_back(&object);
}

bool Engine::RunsWhileHeld(const GameObject& object) const {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const Ref<GameObject>& runner : m_heldRunners)
            if (runner.raw() == &t->gameObject() && runner)
                return true;
    return false;
}

void Engine::HeldFrame() {
    // The frame passes for the device, not for the game.
    m_time.deltaTime = 0.f;
    m_time.unscaledDeltaTime = 0.f;
    for (auto& s : m_systems)
        s->BeginFrame();
    auto runners = [this](unsigned hook, auto&& fn) {
        for (size_t i = 0, n = m_objects.size(); i < n; ++i) {
            GameObject* o = m_objects[i].get();
            if (!o || !(o->m_hooks & hook) || o->m_pendingDestroy || !o->activeInHierarchy() ||
                !RunsWhileHeld(*o))
                continue;
            for (size_t j = 0; j < o->m_components.size(); ++j) {
                Component* c = o->m_components[j].get();
                if ((c->m_hooks & hook) && c->m_enabled && !c->m_pendingDestroy && c->m_started &&
                    o->activeInHierarchy())
                    fn(*c);
            }
        }
    };
    runners(kHookUpdate, [](Component& c) { c.Update(); });
    runners(kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
    for (auto& s : m_systems)
        s->Render();
    ApplyDestroys();
    for (auto& s : m_systems)
        s->EndFrame();
}

} // namespace qs
