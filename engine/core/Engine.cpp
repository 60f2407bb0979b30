/*
 * Drives a world of objects and components through fixed phases of each frame, and owns how they
 * are made, copied, awoken and destroyed. A new component passes through Attach, Awake and
 * OnEnable, then waits in a pending list until a later RunStarts calls Start. Destroy only marks
 * and queues; ApplyDestroys runs the final hooks and frees memory near the end of the frame.
 * Callbacks may create or destroy things while a list is being walked, so many loops go by index
 * or over a swapped list, and removed entries stay as null or dead slots until compaction.
 * Routines and invokes belong to a component and end with it.
 */
#include "engine/core/Engine.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/internal/EngineHooks.h"

#include <algorithm>
#include <exception>

namespace qs {

static Engine* s_current = nullptr;
// Every live engine in the order they were made: when the current one dies, the newest of the
// others takes over, whatever order they die in.
static std::vector<Engine*>& LiveEngines() {
    // Function-local, so the list is constructed on first use and exists even for an engine made
    // during static initialisation.
    static std::vector<Engine*> live;
    return live;
}

Engine::Engine(EngineConfig config) : m_config(config), m_scenes(*this) {
    LiveEngines().push_back(this);
    s_current = this;
    Random::InitState(config.seed); // seeds this engine's source: it is current now
}

// The order matters: destroy hooks run first, while the systems still exist, then the pool and
// leftover routines go, then the systems. The engine leaves the live list last.
Engine::~Engine() {
    // Objects go before the systems they are registered with.
    m_unloading = true;
    // DestroyNow empties slots without shrinking the list, and hooks may add objects to it, hence
    // the index and the null test. Only roots are started from, because DestroyNow takes their
    // children along.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] && !m_objects[i]->transform().parent())
            DestroyNow(*m_objects[i]);
    m_objects.clear();
    m_pool.Clear();
    // Dead entries are skipped because their coroutine frame has been freed already, and freeing
    // one twice is undefined behaviour.
    for (auto& r : m_routines)
        if (!r.dead && r.handle)
            r.handle.destroy();
    m_routines.clear();
    // Popped from the back so systems die in reverse order of the list; clearing the vector would
    // not promise that order.
    while (!m_systems.empty())
        m_systems.pop_back();
    auto& live = LiveEngines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (s_current == this)
        s_current = live.empty() ? nullptr : live.back();
}

Engine& Engine::current() {
    QS_ASSERT(s_current != nullptr);
    return *s_current;
}
bool Engine::hasCurrent() {
    return s_current != nullptr;
}

void Engine::RunFrames(int frames, float realDelta) {
    for (int i = 0; i < frames; ++i)
        Frame(realDelta);
}

// Makes this engine current for the whole frame, so callbacks that ask for Engine::current() get
// the one running them, then gives the place back to the previous engine.
void Engine::Frame(float realDelta) {
    Engine* previous = s_current;
    s_current = this;

    // A long stall is cut to a third of a second: a realDelta of 2 counts as 0.333, which also
    // limits how many fixed steps one frame can owe. A negative delta becomes 0.
    realDelta = std::clamp(realDelta, 0.f, 1.f / 3.f);
    m_time.frameCount += 1;
    m_time.deviceDeltaTime = realDelta;
    m_time.deviceTime += realDelta;
    // While held, only the frame count and the device clock move on. Game time, unscaled time,
    // updates, invokes, routines and destroys in the code below all wait.
    if (m_held) {
        HeldFrame();
        s_current = previous ? previous : this;
        return;
    }
    // With realDelta 0.1 and timeScale 0.5, unscaledTime gains 0.1 and time gains 0.05. Fixed
    // steps, invokes and GameTime waits follow the scaled clock; RealTime waits follow the
    // unscaled one.
    m_time.unscaledDeltaTime = realDelta;
    m_time.deltaTime = realDelta * m_time.timeScale;
    m_time.unscaledTime += realDelta;
    m_time.time += m_time.deltaTime;

    // Posted work runs before any start or update, so what it changes is seen by the whole of this
    // frame.
    m_services.dispatcher().Drain();
    for (auto& s : m_systems)
        s->BeginFrame();

    // Starts come before fixed steps and Update, so a component that is ready here has had Start
    // before either reaches it this frame.
    RunStarts();
    RunFixedSteps();

    ForEachHooked(kHookUpdate, [](Component& c) { c.Update(); });

    RunInvokes();
    ResumeRoutines(WaitKind::NextFrame);
    for (auto& s : m_systems)
        s->AfterUpdate(m_time.deltaTime);

    ForEachHooked(kHookLateUpdate, [](Component& c) { c.LateUpdate(); });

    for (auto& s : m_systems)
        s->Render();

    // End-of-frame routines run after rendering but before ApplyDestroys, so objects marked for
    // destruction in this frame still exist in memory for them.
    ResumeRoutines(WaitKind::EndOfFrame);
    ApplyDestroys();
    m_scenes.EndOfFrame();
    for (auto& s : m_systems)
        s->EndFrame();

    // The frame may have ended the engine that was current before it.
    const auto& live = LiveEngines();
    s_current = previous && std::find(live.begin(), live.end(), previous) != live.end() ? previous : this;
}

// Calls Start once per component. Components awoken by a Start go on m_pendingStart, not on the
// list being walked, so their own Start comes next frame.
void Engine::RunStarts() {
    // Only components awoken since they were last looked at; those not ready yet wait for a later frame.
    // Swapped with a kept list, so nothing allocates once both have grown.
    std::vector<Ref<Component>>& pending = m_starting;
    pending.clear();
    pending.swap(m_pendingStart);
    for (auto& ref : pending) {
        Component* c = ref.get();
        if (!c || c->m_started || c->m_pendingDestroy)
            continue;
        // Disabled or inactive components are queued again, so Start is postponed until they are
        // enabled, not lost.
        if (!c->m_enabled || !c->gameObject().activeInHierarchy()) {
            m_pendingStart.push_back(ref);
            continue;
        }
        // Set before the call and even when the component has no Start hook, so it is never queued
        // again from here.
        c->m_started = true;
        if (c->m_hooks & kHookStart)
            c->Start();
    }
    pending.clear();
}

// Turns a varying frame time into whole steps of fixedDeltaTime, which must be above zero for the
// loop to end. With a step of 0.02, a frame of 0.05 runs two steps and leaves 0.01 for the next
// frame.
void Engine::RunFixedSteps() {
    m_fixedAccumulator += m_time.deltaTime;
    // A small tolerance keeps 1/60 s frames from drifting a step late.
    const double step = m_time.fixedDeltaTime;
    while (m_fixedAccumulator + 1e-7 >= step) {
        // May leave the accumulator slightly below zero when the tolerance let the step through;
        // that debt is carried, so no time is gained.
        m_fixedAccumulator -= step;
        m_time.fixedTime += step;
        m_time.inFixedStep = true;
        ForEachHooked(kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : m_systems)
            s->FixedStep(m_time.fixedDeltaTime);
        // Inside the loop, so a FixedStep wait can resume several times in one frame, each time
        // after the components and systems have stepped.
        ResumeRoutines(WaitKind::FixedStep);
        m_time.inFixedStep = false;
    }
}

// Calls the trigger hook on each enabled, awoken component of self. The state is tested again for
// every component, because an earlier callback may have destroyed, disabled or deactivated things.
void Engine::DispatchTrigger(GameObject& self, Collider& other, bool began) {
    if (self.m_pendingDestroy || !self.activeInHierarchy())
        return;
    unsigned hook = began ? kHookTriggerEnter : kHookTriggerStay;
    // The size is read anew each turn, since a callback may add components and make the vector
    // reallocate.
    for (size_t j = 0; j < self.m_components.size(); ++j) {
        Component* c = self.m_components[j].get();
        if (!(c->m_hooks & hook) || !c->m_enabled || c->m_pendingDestroy || !c->m_awoken)
            continue;
        if (!self.activeInHierarchy())
            break;
        if (began)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerStay(other);
    }
}

// The object joins the active scene and is owned by m_objects. The reference stays good when that
// list grows, because the list holds pointers.
GameObject& Engine::CreateGameObject(std::string name) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    object->m_scene = m_scenes.GetActiveScene().handle;
    GameObject& ref = *object;
    m_objects.push_back(std::move(object));
    return ref;
}

// A cloned component that is not on its object yet; it is held here until the handles of the whole
// copy have been remapped.
struct Engine::PendingComponent {
    GameObject* object;
    std::unique_ptr<Component> component;
};

// Records source and copy of the object and of each component, so that RemapAll can later turn
// references inside the prototype into references inside the copy. Components marked for
// destruction are left out.
void Engine::CopyComponents(const GameObject& source, GameObject& copy, detail::CloneRecorder& recorder,
                            std::vector<PendingComponent>& pending) {
    recorder.Map(source.lifeBlock().get(), &source, &copy, copy.lifeBlock());
    for (auto& owned : source.m_components) {
        Component* c = owned.get();
        if (c->m_pendingDestroy)
            continue;
        // The recorder is in place only while Clone() runs, so copies made at other times do not
        // reach it.
        detail::t_cloneRecorder = &recorder;
        std::unique_ptr<Component> clone = c->Clone();
        detail::t_cloneRecorder = nullptr;
        // dynamic_cast to void yields the address of the most derived object, so the mapping does
        // not depend on which base class the pointer had.
        recorder.Map(c->lifeBlock().get(), dynamic_cast<const void*>(c), dynamic_cast<void*>(clone.get()),
                     clone->lifeBlock());
        pending.push_back({&copy, std::move(clone)});
    }
}

// Copies one child and everything below it, depth first, so a parent's components come before its
// children's in pending and are attached in that order.
GameObject& Engine::CloneObject(const GameObject& source, Transform* parent, detail::CloneRecorder& recorder,
                                std::vector<PendingComponent>& pending) {
    GameObject& clone = CreateGameObject(source.name());
    clone.m_tag = source.m_tag;
    clone.m_layer = source.m_layer;
    clone.m_cosmetic = source.m_cosmetic;
    clone.m_activeSelf = source.m_activeSelf;
    clone.m_transform.SetLocalPosition(source.transform().localPosition());
    clone.m_transform.SetLocalRotation(source.transform().localRotation());
    clone.m_transform.SetLocalScale(source.transform().localScale());
    if (parent)
        clone.m_transform.SetParent(parent, false);
    CopyComponents(source, clone, recorder, pending);
    for (Transform* child : source.transform().children())
        if (!child->gameObject().m_pendingDestroy)
            CloneObject(child->gameObject(), &clone.m_transform, recorder, pending);
    return clone;
}

// Copies the prototype and its subtree under a batch, so no Awake runs until every component is
// attached. Unlike CloneObject it does not copy m_activeSelf for the root, which keeps the state
// CreateGameObject gave it.
GameObject& Engine::Instantiate(const GameObject& prototype, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    // A pooled object is returned as it comes from Take, without any of the copying below.
    if (GameObject* reused = m_pool.Take(prototype, position, rotation, parent))
        return *reused;
    BeginBatch();
    GameObject& clone = CreateGameObject(prototype.name() + "(Clone)");
    clone.m_tag = prototype.m_tag;
    clone.m_layer = prototype.m_layer;
    clone.m_cosmetic = prototype.m_cosmetic;
    clone.m_transform.SetLocalScale(prototype.transform().localScale());
    if (parent)
        clone.m_transform.SetParent(parent, false);
    // Set after the parent, so the requested position and rotation are applied with the parent
    // already in place.
    clone.m_transform.SetPosition(position);
    clone.m_transform.SetRotation(rotation);
    // Only the root of the copy gets a template; children made by CloneObject do not.
    clone.m_template = &prototype;

    // First the whole copy, then its handles are pointed at it, and only then are its components put on
    // their objects, so attach hooks and Awake see the copy's own references.
    detail::CloneRecorder recorder;
    std::vector<PendingComponent> pending;
    CopyComponents(prototype, clone, recorder, pending);
    for (Transform* child : prototype.transform().children())
        if (!child->gameObject().m_pendingDestroy)
            CloneObject(child->gameObject(), &clone.m_transform, recorder, pending);
    recorder.RemapAll();
    for (PendingComponent& p : pending)
        p.object->Attach(std::move(p.component));
    EndBatch();
    return clone;
}

GameObject& Engine::Instantiate(const GameObject& prototype) {
    return Instantiate(prototype, prototype.transform().position(), prototype.transform().rotation());
}

void Engine::BeginBatch() {
    ++m_batchDepth;
}

// Batches nest: only the call that brings the depth back to zero awakens the waiting components. A
// call without an open batch does nothing.
void Engine::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    // The kept list, unless an Awake further up is still walking it (an Awake that instantiates).
    std::vector<Ref<Component>> nested;
    // If an Awake instantiates, the inner EndBatch finds m_awakening set and uses its local list,
    // so the outer loop's list is not cleared under it. Only the outermost call resets the flag.
    const bool outermost = !m_awakening;
    std::vector<Ref<Component>>& pending = outermost ? m_awaking : nested;
    m_awakening = true;
    pending.clear();
    pending.swap(m_pendingAwake);
    // A component whose object became inactive meanwhile is skipped; OnActiveChanged awakens it
    // when the object turns active.
    for (auto& ref : pending)
        if (Component* c = ref.get(); c && c->gameObject().activeInHierarchy())
            AwakeComponent(*c);
    pending.clear();
    if (outermost)
        m_awakening = false;
}

// On an inactive object nothing is queued, so Awake is delayed until the object is activated.
void Engine::OnComponentAttached(Component& component) {
    if (!component.gameObject().activeInHierarchy())
        return;
    if (m_batchDepth > 0)
        m_pendingAwake.emplace_back(&component);
    else
        AwakeComponent(component);
}

// Runs Awake at most once, then OnEnable if the component is enabled and has not had it. For a
// component awoken earlier this is just the re-enable path.
void Engine::AwakeComponent(Component& c) {
    if (c.m_pendingDestroy)
        return;
    Ref<Component> self(&c);
    if (!c.m_awoken) {
        // Set before Awake, so a call that leads back here cannot run it twice. Queueing before
        // Awake also makes Start follow the order in which Awake calls began.
        c.m_awoken = true;
        m_pendingStart.emplace_back(&c);
        c.Awake();
        // Awake may have led to the component being deleted; the Ref notices this, and c must not
        // be touched afterwards.
        if (!self)
            return;
    }
    if (c.m_enabled && !c.m_onEnableCalled && !c.m_pendingDestroy && c.gameObject().activeInHierarchy()) {
        c.m_onEnableCalled = true;
        c.OnEnable();
    }
}

// Handles the components of this one object. Activation awakens or enables them, waiting for
// EndBatch if a batch is open and they are not awoken; deactivation calls OnDisable and ends their
// routines for good, so reactivating does not resume them.
void Engine::OnActiveChanged(GameObject& object, bool nowActive) {
    for (size_t j = 0; j < object.m_components.size(); ++j) {
        Component& c = *object.m_components[j];
        if (nowActive) {
            if (m_batchDepth > 0 && !c.m_awoken)
                m_pendingAwake.emplace_back(&c);
            else
                AwakeComponent(c);
        } else {
            if (c.m_onEnableCalled) {
                // Cleared before the callback, so OnDisable is paired with one OnEnable even if
                // the callback changes the active state again.
                c.m_onEnableCalled = false;
                c.OnDisable();
            }
            StopRoutines(c);
        }
    }
}

// Marks the whole subtree at once, so lookups and callbacks skip it for the rest of the frame,
// while the memory stays until ApplyDestroys. The mark also makes a second call harmless.
void Engine::Destroy(GameObject& object) {
    if (object.m_pendingDestroy)
        return;
    object.m_pendingDestroy = true;
    for (auto& c : object.m_components)
        c->m_pendingDestroy = true;
    m_destroyObjects.emplace_back(&object);
    for (Transform* child : object.transform().children())
        Destroy(child->gameObject());
}

void Engine::Destroy(Component& component) {
    if (component.m_pendingDestroy)
        return;
    component.m_pendingDestroy = true;
    m_destroyComponents.emplace_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) {
        Log::Error("scene: DontDestroyOnLoad works only on root objects; \"{}\" has a parent", object.name());
        return;
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Scene -1 is what DestroySceneObjects passes over. It tests only roots, but descendants
        // are marked too, so one that is later detached carries the mark itself.
        o->m_scene = -1;
        for (Transform* child : o->transform().children())
            stack.push_back(&child->gameObject());
    }
}

// Returns the first match in list order, inactive objects included, whereas FindObjectsWithTag
// returns only active ones. The null test is for slots emptied by DestroyNow.
GameObject* Engine::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o && !o->m_pendingDestroy && o->name() == name)
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : m_objects)
        if (o && !o->m_pendingDestroy && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o.get());
    return out;
}

void Engine::DestroyNow(GameObject& object) {
    // When the pool takes the object it is kept for reuse, and neither its children nor its
    // destroy hooks are handled here.
    if (m_pool.Park(object))
        return;
    // A copy of the child list, because each child detaches itself from the parent as it is
    // destroyed. Children go first: for A holding B holding C, the hooks run on C, then B, then A.
    auto children = object.transform().children();
    for (Transform* child : children)
        DestroyNow(child->gameObject());
    RunDestroyHooks(object);
    object.transform().SetParent(nullptr, false);
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](auto& p) { return p.get() == &object; });
    if (it != m_objects.end()) {
        // The pointer is moved out before the object is deleted, so anything searching m_objects
        // from a destructor meets an empty slot, not a half-destroyed object.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        doomed.reset();
    }
}

// Two passes: every component gets OnDisable and loses its routines before the first OnDestroy
// runs, so no OnDestroy meets a sibling still enabled. Components never awoken get no OnDestroy.
void Engine::RunDestroyHooks(GameObject& object) {
    object.m_pendingDestroy = true;
    bool active = object.activeInHierarchy();
    for (size_t j = 0; j < object.m_components.size(); ++j) {
        Component& c = *object.m_components[j];
        c.m_pendingDestroy = true;
        if (active && c.m_onEnableCalled) {
            c.m_onEnableCalled = false;
            c.OnDisable();
        }
        StopRoutines(c);
    }
    for (size_t j = 0; j < object.m_components.size(); ++j) {
        Component& c = *object.m_components[j];
        if (c.m_awoken)
            c.OnDestroy();
    }
}

void Engine::ApplyDestroys() {
    // The lists being worked through are swapped with kept ones, so nothing allocates once they have
    // grown; what is destroyed meanwhile goes on the emptied lists for the next round.
    std::vector<Ref<Component>>& components = m_destroyingComponents;
    std::vector<Ref<GameObject>>& objects = m_destroyingObjects;
    // Repeats until both queues are empty, so what an OnDestroy destroys is gone in the same
    // frame.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        components.clear();
        components.swap(m_destroyComponents);
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c)
                continue;
            GameObject& owner = c->gameObject();
            if (owner.activeInHierarchy() && c->m_onEnableCalled) {
                c->m_onEnableCalled = false;
                c->OnDisable();
            }
            StopRoutines(*c);
            if (c->m_awoken)
                c->OnDestroy();
            std::erase_if(owner.m_components, [c](auto& p) { return p.get() == c; });
        }
        objects.clear();
        objects.swap(m_destroyObjects);
        // A child whose parent is also marked is left to the parent's DestroyNow, which takes
        // children first. A marked child of a surviving parent is destroyed on its own.
        for (auto& ref : objects)
            if (GameObject* o = ref.get(); o && !o->transform().parent())
                DestroyNow(*o);
            else if (o && o->transform().parent() && !o->transform().parent()->gameObject().m_pendingDestroy)
                DestroyNow(*o);
    }
    components.clear();
    objects.clear();
    CompactObjects();
}

void Engine::CompactObjects() {
    std::erase_if(m_objects, [](auto& p) { return !p; });
    std::erase_if(m_routines, [](const RoutineEntry& r) { return r.dead; });
}

void Engine::DestroySceneObjects() {
    m_unloading = true;
    // Roots are gathered as Refs before anything is destroyed, because a hook may delete another
    // root or add objects; a root already gone reads as null below.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : m_objects)
        if (o && o->m_scene != -1 && !o->transform().parent())
            roots.emplace_back(o.get());
    for (auto& ref : roots)
        if (GameObject* o = ref.get())
            DestroyNow(*o);
    m_unloading = false;
    CompactObjects();
    m_pool.DropStale();
}

void Engine::RunStartupHooksOnce() {
    if (m_startupDone)
        return;
    // Set before the hooks run, so a hook that leads back here does not start them again.
    m_startupDone = true;
    for (auto& hook : m_startupHooks)
        hook();
}

// Takes over the coroutine handle and runs its first step at once, up to the first wait, before
// returning. A refused routine is destroyed here, as nobody else holds it any more.
void Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return;
    if (!owner.gameObject().activeInHierarchy() || owner.m_pendingDestroy) {
        Log::Error("routine: cannot start a routine on {} of inactive object \"{}\"", owner.typeName(),
                   owner.gameObject().name());
        handle.destroy();
        return;
    }
    m_routines.push_back({Ref<Component>(&owner), handle, false});
    ResumeOne(m_routines.size() - 1);
}

// Runs one step. The handle stands in m_resuming meanwhile, which tells StopRoutines not to free a
// frame that is executing.
void Engine::ResumeOne(size_t index) {
    Routine::Handle handle = m_routines[index].handle;
    handle.promise().wait = {};
    m_resuming.push_back(handle);
    handle.resume();
    m_resuming.pop_back();
    // The list may have grown while the routine ran.
    RoutineEntry& entry = m_routines[index];
    if (entry.dead) {
        // Stopped from inside its own step: the frame could not be freed while it ran.
        handle.destroy();
        return;
    }
    if (handle.done()) {
        // The exception is rethrown only to read its message; it is logged here and ends this
        // routine alone, not the frame.
        if (auto error = handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("routine: stopped by an exception: {}", e.what());
            } catch (...) {
                Log::Error("routine: stopped by an exception");
            }
        }
        handle.destroy();
        entry.dead = true;
    }
}

void Engine::StopRoutines(Component& owner) {
    for (auto& r : m_routines) {
        if (!r.dead && r.owner.raw() == &owner) {
            r.dead = true;
            // Destroying a running coroutine is undefined behaviour, so one that stops its own
            // owner is only marked dead, and ResumeOne frees it after the step returns.
            if (std::find(m_resuming.begin(), m_resuming.end(), r.handle) == m_resuming.end())
                r.handle.destroy();
        }
    }
}

int Engine::liveRoutineCount() const {
    return static_cast<int>(
        std::count_if(m_routines.begin(), m_routines.end(), [](auto& r) { return !r.dead; }));
}

void Engine::ResumeRoutines(WaitKind phase) {
    // The count is fixed at the start: routines started during this pass have already taken their
    // first step in StartRoutine and are not resumed again in it.
    for (size_t i = 0, n = m_routines.size(); i < n; ++i) {
        RoutineEntry& r = m_routines[i];
        if (r.dead)
            continue;
        if (!r.owner) {
            r.dead = true;
            r.handle.destroy();
            continue;
        }
        const RoutineWait& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
        case WaitKind::NextFrame:
            // The strict comparison holds a routine for a whole frame: a wait stamped with frame
            // 10 is not ready until frameCount reaches 11.
            ready = phase == WaitKind::NextFrame && w.frame < m_time.frameCount;
            break;
        case WaitKind::GameTime:
            // The tiny tolerance keeps rounding in the summed clock from delaying a wait by a
            // frame.
            ready = phase == WaitKind::NextFrame && m_time.time + 1e-9 >= w.until;
            break;
        case WaitKind::RealTime:
            ready = phase == WaitKind::NextFrame && m_time.unscaledTime + 1e-9 >= w.until;
            break;
        case WaitKind::Until:
            ready = phase == WaitKind::NextFrame && w.predicate && w.predicate();
            break;
        case WaitKind::EndOfFrame:
            ready = phase == WaitKind::EndOfFrame;
            break;
        case WaitKind::FixedStep:
            ready = phase == WaitKind::FixedStep;
            break;
        case WaitKind::None:
            ready = phase == WaitKind::NextFrame;
            break;
        }
        if (ready)
            ResumeOne(i);
    }
    if (phase == WaitKind::NextFrame)
        std::erase_if(m_routines, [](const RoutineEntry& r) { return r.dead; });
}

// Schedules a call by name on the scaled clock, so it stands still while timeScale is 0. A name
// the owner does not know is still queued, in a separate field.
void Engine::AddInvoke(Component& owner, std::string_view name, float seconds) {
    // The due list can take every waiting call at once, so a frame where more fall due together
    // than ever before still allocates nothing.
    if (m_dueInvokes.capacity() < m_invokes.size() + 1)
        m_dueInvokes.reserve(std::max(m_invokes.capacity(), m_invokes.size() + 1));
    InvokeEntry& e = m_invokes.emplace_back();
    e.owner = &owner;
    if (const std::string* key = owner.InvokableName(name)) {
        e.registered = *key;
        e.isRegistered = true;
    } else {
        e.unknown = name;
    }
    e.due = m_time.time + seconds;
    // The counter gives calls with the same due time a fixed order: the one added first runs
    // first.
    e.order = m_invokeOrder++;
}

void Engine::CancelInvokes(Component& owner) {
    std::erase_if(m_invokes, [&](const InvokeEntry& e) { return e.owner.raw() == &owner; });
}

bool Engine::HasInvoke(const Component& owner, std::string_view name) const {
    return std::any_of(m_invokes.begin(), m_invokes.end(), [&](const InvokeEntry& e) {
        // raw() compares addresses only; testing e.owner as well rules out an entry whose
        // component has died and whose address a new one now uses.
        return e.owner.raw() == &owner && e.owner && e.name() == name;
    });
}

void Engine::RunInvokes() {
    // Kept between frames and as large as the waiting list, so calls falling due allocate nothing.
    std::vector<InvokeEntry>& due = m_dueInvokes;
    due.clear();
    // Entries of dead owners are dropped without a call, and those due are moved to the other
    // list, so m_invokes keeps only what still waits.
    std::erase_if(m_invokes, [&](InvokeEntry& e) {
        if (!e.owner)
            return true;
        if (m_time.time + 1e-9 >= e.due) {
            due.push_back(std::move(e));
            return true;
        }
        return false;
    });
    std::sort(due.begin(), due.end(),
              [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // The owner is checked again before each call, because an earlier call in this loop may have
    // destroyed it.
    for (auto& e : due)
        if (Component* c = e.owner.get(); c && !c->m_pendingDestroy)
            c->CallByName(e.name());
    due.clear();
}

} // namespace qs
