#pragma once
// What the engine's own parts (components, objects, the instance pool, the scene manager and the
// systems) ask of the engine, kept out of its public header: game code starts routines and delayed
// calls through its components, never through these.

#include "engine/core/Engine.h"

#include <string_view>
#include <utility>

namespace qs::detail {

class EngineAccess {
public:
    static void StartRoutine(Engine& e, Component& owner, Routine routine) {
        e.StartRoutine(owner, std::move(routine));
    }
    static void StopRoutines(Engine& e, Component& owner) { e.StopRoutines(owner); }
    static void AddInvoke(Engine& e, Component& owner, std::string_view name, float seconds) {
        e.AddInvoke(owner, name, seconds);
    }
    static void CancelInvokes(Engine& e, Component& owner) { e.CancelInvokes(owner); }
    static bool HasInvoke(const Engine& e, const Component& owner, std::string_view name) {
        return e.HasInvoke(owner, name);
    }
    // `began` is true for the first fixed step of a contact, false while it lasts.
    static void DispatchTrigger(Engine& e, GameObject& self, Collider& other, bool began) {
        e.DispatchTrigger(self, other, began);
    }
    static void OnComponentAttached(Engine& e, Component& component) { e.OnComponentAttached(component); }
    static void OnActiveChanged(Engine& e, GameObject& object, bool nowActive) {
        e.OnActiveChanged(object, nowActive);
    }
    static std::vector<Transform*>& ActiveWalk(Engine& e) { return e.m_activeWalk; }
    // Scene activation: every object not kept across scenes is destroyed at once.
    static void DestroySceneObjects(Engine& e) { e.DestroySceneObjects(); }
    static void RunStartupHooksOnce(Engine& e) { e.RunStartupHooksOnce(); }
};

} // namespace qs::detail
