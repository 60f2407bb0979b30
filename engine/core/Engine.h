#pragma once
// The engine: owns the objects, the clocks, the routines and delayed calls, the
// scenes and the systems, and runs the frame in the order that Component.h lists.

#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstancePool.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qs {

namespace detail {
class EngineAccess;
}

struct EngineConfig {
    uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code talks to: the most recently created one that is still alive (or the
    // one running a frame). Engines may die in any order. Asserts when no engine is alive.
    static Engine& current();
    static bool hasCurrent();

    // One frame with `realDelta` seconds of real time (clamped to 1/3 s).
    void Frame(float realDelta);
    // Runs `frames` headless frames of exactly 1/60 s.
    void RunFrames(int frames, float realDelta = 1.f / 60.f);

    // A held game is what a phone makes of an app whose screen something else covers: its frames
    // pass without it. Game time and unscaled time stand still, no routine, delayed call, start,
    // fixed step or main-thread work runs, and only the objects kept running (below) get their
    // Update and LateUpdate and take the pointer; the systems decide for themselves (input stops
    // driving the game's actions, the UI reaches only those objects, navigation stands). Drawing and
    // the end of the frame go on, and Time::deviceTime() runs on. Set it through AppHold, which
    // also pauses the audio.
    void SetHeld(bool held) { m_held = held; }
    bool held() const { return m_held; }
    // What stands in front of a held game (a full-screen ad): the object and everything under it.
    void KeepRunningWhileHeld(GameObject& object);
    // Whether the object, or one it hangs under, is kept running while the game is held.
    bool RunsWhileHeld(const GameObject& object) const;

    GameObject& CreateGameObject(std::string name = "GameObject");
    // Clones a template (an inactive prototype) with its components and field values; the clone is active.
    // A destroyed copy of the same template whose components are all reusable (QS_REUSABLE) is used
    // again, with a new identity, so a steady stream of copies allocates nothing (see InstancePool).
    GameObject& Instantiate(const GameObject& prototype, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& prototype);
    // Makes `count` copies of a template of reusable components ahead, for Instantiate to take.
    void Prewarm(const GameObject& prototype, int count) { m_pool.Prewarm(prototype, count); }
    const InstancePool& pool() const { return m_pool; }
    // Takes effect at the end of the frame; the object and its children count as alive until then.
    void Destroy(GameObject& object);
    // Removes one component at the end of the frame; it receives no further calls.
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);
    // Objects named `name`, active or not, in creation order.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType() const {
        for (auto& o : m_objects)
            if (!o->m_pendingDestroy)
                if (auto* t = o->GetComponent<T>())
                    return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }

    // Objects created inside a batch get Awake and OnEnable when the outermost batch ends.
    void BeginBatch();
    void EndBatch();

    // The process-wide state and outside-service clients this engine owns.
    Services& services() { return m_services; }
    SceneManager& scenes() { return m_scenes; }
    TimeState& timeState() { return m_time; }
    const TimeState& timeState() const { return m_time; }

    // Runs once, after the first scene's components exist.
    void AddStartupHook(std::function<void()> hook) { m_startupHooks.push_back(std::move(hook)); }

    template <class T, class... Args> T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systemIndex[std::type_index(typeid(T))] = system.get();
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class T> T* GetSystem() const {
        auto it = m_systemIndex.find(std::type_index(typeid(T)));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Routines started and not yet finished or stopped.
    int liveRoutineCount() const;

private:
    friend class InstancePool;
    // The engine's own parts reach what follows through it (engine/core/internal/EngineAccess.h).
    friend class detail::EngineAccess;

    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    void AddInvoke(Component& owner, std::string_view name, float seconds);
    void CancelInvokes(Component& owner);
    bool HasInvoke(const Component& owner, std::string_view name) const;
    void DispatchTrigger(GameObject& self, Collider& other, bool began);
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool nowActive);
    void DestroySceneObjects();
    void RunStartupHooksOnce();

    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        bool dead = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        // A registered name points at the owner's own copy of it, so timed calls allocate nothing; an
        // unknown one is kept here for the error line when it falls due. Read only while the owner lives.
        std::string_view registered;
        std::string unknown;
        bool isRegistered = false;
        double due = 0.0;
        long long order = 0;
        std::string_view name() const { return isRegistered ? registered : std::string_view(unknown); }
    };

    void RunStarts();
    void RunFixedSteps();
    // A frame of a held game (EngineHold.cpp).
    void HeldFrame();
    template <class Fn> void ForEachHooked(unsigned hook, Fn&& fn);
    void ResumeRoutines(WaitKind phase);
    void ResumeOne(size_t index);
    void RunInvokes();
    void ApplyDestroys();
    void DestroyNow(GameObject& object);
    // OnDisable, routines stopped and OnDestroy, for one object's components.
    void RunDestroyHooks(GameObject& object);
    void AwakeComponent(Component& c);
    // A copied component waiting to be put on its object once the whole copy exists.
    struct PendingComponent;
    // Copies the source's components, noting the copy of the object and of each component.
    static void CopyComponents(const GameObject& source, GameObject& copy, detail::CloneRecorder& recorder,
                               std::vector<PendingComponent>& pending);
    GameObject& CloneObject(const GameObject& source, Transform* parent, detail::CloneRecorder& recorder,
                            std::vector<PendingComponent>& pending);
    void CompactObjects();

    // First, so it outlives the objects, the systems and everything else here.
    Services m_services;
    EngineConfig m_config;
    TimeState m_time;
    double m_fixedAccumulator = 0;
    // The children SetActive walks, one range per level of the hierarchy, kept for its storage; before
    // the objects, so it outlives whatever their teardown turns off.
    std::vector<Transform*> m_activeWalk;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    InstancePool m_pool{*this};
    // Set while a scene's objects or the engine's are torn down: nothing is parked then.
    bool m_unloading = false;
    std::vector<RoutineEntry> m_routines;
    // Routines in the middle of a step, innermost last.
    std::vector<Routine::Handle> m_resuming;
    std::vector<InvokeEntry> m_invokes;
    long long m_invokeOrder = 0;
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    // Scratch lists of the destroys and calls being carried out, kept for their storage.
    std::vector<Ref<GameObject>> m_destroyingObjects;
    std::vector<Ref<Component>> m_destroyingComponents;
    std::vector<InvokeEntry> m_dueInvokes;
    std::vector<Ref<Component>> m_pendingAwake;
    std::vector<Ref<Component>> m_pendingStart;
    // The lists EndBatch and RunStarts are walking, kept for their storage.
    std::vector<Ref<Component>> m_awaking;
    std::vector<Ref<Component>> m_starting;
    bool m_awakening = false;
    int m_batchDepth = 0;
    SceneManager m_scenes;
    std::vector<std::function<void()>> m_startupHooks;
    bool m_startupDone = false;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::unordered_map<std::type_index, EngineSystem*> m_systemIndex;
    bool m_held = false;
    std::vector<Ref<GameObject>> m_heldRunners;
};

} // namespace qs
