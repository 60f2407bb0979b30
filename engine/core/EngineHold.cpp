// The frames of a held game (see Engine::SetHeld): only what stands in front of it runs.

#include "engine/core/Engine.h"
#include "engine/core/internal/EngineHooks.h"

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
    // Only what stands in front of the game takes its Update and LateUpdate.
    ForEachHooked(kHookUpdate, [this](Component& c) {
        if (RunsWhileHeld(c.gameObject()))
            c.Update();
    });
    ForEachHooked(kHookLateUpdate, [this](Component& c) {
        if (RunsWhileHeld(c.gameObject()))
            c.LateUpdate();
    });
    for (auto& s : m_systems)
        s->Render();
    ApplyDestroys();
    for (auto& s : m_systems)
        s->EndFrame();
}

} // namespace qs
