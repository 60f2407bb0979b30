/*
 * Recycles whole object trees, one pool per template. Park compares a copy with its template, runs
 * the destroy hooks, compares again, then moves the objects from the engine's list into a slot;
 * Prewarm fills slots by cloning instead. Take pops the newest slot, lets Reset rewrite the tree,
 * remaps the recorded handles, gives the objects back to the engine and only then calls Attach,
 * which runs hooks. Reset indexes the copy in step with the template, so it relies on Matches
 * having just passed.
 */
#include "engine/core/InstancePool.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/internal/EngineAccess.h"

#include <algorithm>
#include <typeinfo>

namespace qs {

// Compares life blocks, not addresses. The pool's handle keeps its block allocated, so a new
// object built at a dead template's address cannot match the old pool.
InstancePool::Pool* InstancePool::Find(const GameObject& prototype) {
    for (Pool& pool : m_pools)
        if (pool.prototype.life().get() == prototype.lifeBlock().get())
            return &pool;
    return nullptr;
}

const InstancePool::Pool* InstancePool::Find(const GameObject& prototype) const {
    return const_cast<InstancePool*>(this)->Find(prototype);
}

// The returned reference holds only until a pool is next added or dropped, since either can move
// the entries of m_pools.
InstancePool::Pool& InstancePool::FindOrAdd(const GameObject& prototype) {
    if (Pool* pool = Find(prototype))
        return *pool;
    // Templates that went during the scene (a copy used as a template, say) let go of their copies here.
    DropStale();
    m_pools.push_back({Ref<const GameObject>(&prototype), {}, 0});
    return m_pools.back();
}

// The slot counts as parked before it holds anything. With count 2 and three lists, the third is
// handed out and count becomes 3, so a caller that gives up must lower count again.
InstancePool::Objects& InstancePool::NextSlot(Pool& pool) {
    if (pool.count == pool.parked.size())
        pool.parked.emplace_back();
    Objects& slot = pool.parked[pool.count++];
    slot.clear();
    return slot;
}

int InstancePool::parkedCount(const GameObject& prototype) const {
    const Pool* pool = Find(prototype);
    return pool ? static_cast<int>(pool->count) : 0;
}

// Walks both trees in step, skipping what is pending destruction in the template but nothing in
// the copy. A template with components A, B, C, where B is pending, matches a copy holding A, C in
// that order.
bool InstancePool::Matches(const GameObject& prototype, const GameObject& copy) {
    size_t mine = 0;
    for (const auto& owned : prototype.m_components) {
        if (owned->m_pendingDestroy)
            continue;
        if (mine == copy.m_components.size())
            return false;
        const Component& c = *copy.m_components[mine++];
        const Component& original = *owned;
        if (typeid(c) != typeid(original) || !c.reusable())
            return false;
    }
    if (mine != copy.m_components.size())
        return false;
    const auto& copyChildren = copy.transform().children();
    size_t child = 0;
    for (const Transform* original : prototype.transform().children()) {
        if (original->gameObject().m_pendingDestroy)
            continue;
        if (child == copyChildren.size() ||
            !Matches(original->gameObject(), copyChildren[child++]->gameObject()))
            return false;
    }
    return child == copyChildren.size();
}

void InstancePool::Collect(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        Collect(child->gameObject(), out);
}

void InstancePool::RunDestroyHooks(GameObject& object) {
    // By index: a hook may change the hierarchy, which the caller checks afterwards.
    for (size_t i = 0; i < object.transform().children().size(); ++i)
        RunDestroyHooks(object.transform().children()[i]->gameObject());
    m_engine.RunDestroyHooks(object);
}

// True means the object has been dealt with, parked or freed, so the caller must not destroy it
// again. The tests that return false all come before the hooks run.
bool InstancePool::Park(GameObject& root) {
    const GameObject* prototype = root.m_template.get();
    // m_parking turns away a copy destroyed from inside a destroy hook; parking it would overwrite
    // m_collected while the outer call still needs it.
    if (m_parking || m_engine.m_unloading || !prototype || prototype->m_pendingDestroy ||
        prototype == &root || !Matches(*prototype, root))
        return false;
    if (const Pool* pool = Find(*prototype); pool && pool->count >= static_cast<size_t>(kMaxParked))
        return false;
    m_parking = true;
    m_collected.clear();
    Collect(root, m_collected);
    RunDestroyHooks(root);
    // A hook that moved objects in or out of the copy leaves it to be freed, as Engine::DestroyNow would.
    m_recollected.clear();
    Collect(root, m_recollected);
    // Read again because a hook may have destroyed the template.
    prototype = root.m_template.get();
    const bool intact = m_recollected == m_collected && prototype && Matches(*prototype, root);
    if (root.transform().parent())
        root.transform().SetParent(nullptr, false);
    auto& objects = m_engine.m_objects;
    // Moves ownership out but leaves an empty entry in the engine's list, so the other entries
    // keep their positions.
    auto take = [&objects](GameObject* o) {
        auto it = std::find_if(objects.begin(), objects.end(), [o](auto& p) { return p.get() == o; });
        return it == objects.end() ? std::unique_ptr<GameObject>() : std::move(*it);
    };
    if (!intact) {
        // Collect lists parents before children, so going backwards frees children before their
        // parents.
        for (auto it = m_collected.rbegin(); it != m_collected.rend(); ++it) {
            (*it)->transform().SetParent(nullptr, false);
            take(*it).reset();
        }
        m_parking = false;
        return true;
    }
    Objects& slot = NextSlot(FindOrAdd(*prototype));
    for (GameObject* o : m_collected) {
        // The storage lives on while parked, so handles read null only because the blocks are
        // marked here.
        o->MarkDead();
        for (auto& c : o->m_components)
            c->MarkDead();
        if (auto owned = take(o))
            slot.push_back(std::move(owned));
    }
    m_parking = false;
    return true;
}

void InstancePool::Reset(const GameObject& prototype, GameObject& copy, bool root,
                         detail::CloneRecorder& recorder) {
    // Must come before Map below, which records the new life block for remapped handles to share.
    copy.Renew();
    copy.m_pendingDestroy = false;
    copy.m_scene = m_engine.m_scenes.GetActiveScene().handle;
    // Attach gathers this again from the components.
    copy.m_hooks = 0;
    copy.m_tag = prototype.m_tag;
    copy.m_layer = prototype.m_layer;
    copy.m_cosmetic = prototype.m_cosmetic;
    Transform& t = copy.m_transform;
    // The root's place is only a neutral start that Take overwrites, while a child keeps the
    // template's local place. A template named "Crate" gives a root "Crate(Clone)", but its
    // children keep their plain names.
    if (root) {
        copy.m_name.assign(prototype.name()).append("(Clone)");
        copy.m_activeSelf = true;
        t.SetLocalPosition(Vector3(0.f));
        t.SetLocalRotation(Math::Identity());
    } else {
        copy.m_name.assign(prototype.name());
        copy.m_activeSelf = prototype.m_activeSelf;
        t.SetLocalPosition(prototype.transform().localPosition());
        t.SetLocalRotation(prototype.transform().localRotation());
    }
    t.SetLocalScale(prototype.transform().localScale());
    recorder.Map(prototype.lifeBlock().get(), &prototype, &copy, copy.lifeBlock());

    size_t mine = 0;
    for (const auto& owned : prototype.m_components) {
        if (owned->m_pendingDestroy)
            continue;
        Component& c = *copy.m_components[mine++];
        c.Renew();
        c.m_awoken = false;
        c.m_started = false;
        c.m_onEnableCalled = false;
        // Hidden from its object until it is attached again, as a new copy's later components are.
        c.m_pendingDestroy = true;
        // Set only around ResetFrom, so that just the handles it assigns are noted for remapping.
        detail::t_cloneRecorder = &recorder;
        c.ResetFrom(*owned);
        detail::t_cloneRecorder = nullptr;
        recorder.Map(owned->lifeBlock().get(), dynamic_cast<const void*>(owned.get()),
                     dynamic_cast<void*>(&c), c.lifeBlock());
    }
    size_t child = 0;
    const auto& copyChildren = copy.transform().children();
    for (const Transform* original : prototype.transform().children())
        if (!original->gameObject().m_pendingDestroy)
            Reset(original->gameObject(), copyChildren[child++]->gameObject(), false, recorder);
}

void InstancePool::Attach(GameObject& object) {
    // What a hook adds meanwhile is attached by its own AddComponent.
    const size_t count = object.m_components.size();
    // The second bound covers a hook that removes components while the loop runs.
    for (size_t j = 0; j < count && j < object.m_components.size(); ++j) {
        if (object.m_pendingDestroy)
            return;
        Component& c = *object.m_components[j];
        c.m_pendingDestroy = false;
        object.m_hooks |= c.m_hooks;
        c.OnAttach();
        detail::EngineAccess::OnComponentAttached(m_engine, c);
    }
    for (size_t i = 0; i < object.transform().children().size(); ++i)
        Attach(object.transform().children()[i]->gameObject());
}

GameObject* InstancePool::Take(const GameObject& prototype, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    Pool* pool = Find(prototype);
    if (!pool || pool->count == 0)
        return nullptr;
    Objects& objects = pool->parked[--pool->count];
    GameObject* root = objects.front().get();
    // The template may have changed since this copy was parked. Only this copy is dropped; the
    // next Take tries the one before it.
    if (!Matches(prototype, *root)) {
        Free(objects);
        return nullptr;
    }
    // Nothing below runs game code until the copy is back in the engine's list.
    detail::CloneRecorder spare;
    // A Take that starts while the shared recorder is in use gets a local one, so it cannot clear
    // the outer call's entries.
    detail::CloneRecorder& recorder = m_recorderBusy ? spare : m_recorder;
    const bool ownsRecorder = !m_recorderBusy;
    m_recorderBusy = true;
    recorder.Clear();
    Reset(prototype, *root, true, recorder);
    // Waits until Reset has mapped the whole tree, because a component may refer to a child that
    // is reset after it.
    recorder.RemapAll();
    recorder.Clear();
    if (ownsRecorder)
        m_recorderBusy = false;
    for (auto& o : objects)
        m_engine.m_objects.push_back(std::move(o));
    // Last use of the slot: hooks run by Attach may park or prewarm, which can move the lists this
    // reference points into.
    objects.clear();

    m_engine.BeginBatch();
    Transform& t = root->m_transform;
    // The parent goes in first, so position and rotation are applied with it in place.
    if (parent)
        t.SetParent(parent, false);
    t.SetPosition(position);
    t.SetRotation(rotation);
    Attach(*root);
    m_engine.EndBatch();
    return root;
}

// Leaves tag, layer and transform unset, since Reset writes them when the copy is taken. The
// pending flags stay up until Reset clears the object's and Attach each component's.
std::unique_ptr<GameObject> InstancePool::MakeUnattached(const GameObject& prototype) {
    auto copy = std::make_unique<GameObject>(m_engine, prototype.name());
    for (const auto& owned : prototype.m_components) {
        if (owned->m_pendingDestroy)
            continue;
        std::unique_ptr<Component> c = owned->Clone();
        c->m_gameObject = copy.get();
        c->m_pendingDestroy = true;
        copy->m_components.push_back(std::move(c));
    }
    copy->m_pendingDestroy = true;
    return copy;
}

void InstancePool::Prewarm(const GameObject& prototype, int count) {
    if (count <= 0)
        return;
    Pool& pool = FindOrAdd(prototype);
    // The cap counts copies already parked: with 250 there, asking for 20 makes 6.
    for (int i = 0; i < count && pool.count < static_cast<size_t>(kMaxParked); ++i) {
        Objects& slot = NextSlot(pool);
        // Depth first, as a parked copy lists its objects.
        struct Builder {
            InstancePool& self;
            Objects& slot;
            void Build(const GameObject& original, GameObject* parent) {
                slot.push_back(self.MakeUnattached(original));
                // Refers to the object itself, not the list entry, as deeper Build calls grow the
                // list and may move its entries.
                GameObject& made = *slot.back();
                if (parent)
                    made.m_transform.SetParent(&parent->m_transform, false);
                for (const Transform* child : original.transform().children())
                    if (!child->gameObject().m_pendingDestroy)
                        Build(child->gameObject(), &made);
            }
        } builder{*this, slot};
        builder.Build(prototype, nullptr);
        GameObject& root = *slot.front();
        // Park finds the template through this once the copy has been used.
        root.m_template = &prototype;
        // A template with a component that cannot be reused is not worth copying ahead.
        if (!Matches(prototype, root)) {
            // Undoes NextSlot and stops, as further copies of the same template would fail the
            // same way.
            Free(slot);
            --pool.count;
            return;
        }
    }
}

void InstancePool::Free(Objects& objects) {
    // Descendants first; their destroy hooks ran when they were parked.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        it->reset();
    // Keeps the list's capacity for the next copy parked in this slot.
    objects.clear();
}

void InstancePool::DropStale() {
    // The handle tests false once the template is dead, though its block is still held.
    std::erase_if(m_pools, [](Pool& pool) {
        if (pool.prototype)
            return false;
        for (size_t i = 0; i < pool.count; ++i)
            Free(pool.parked[i]);
        return true;
    });
}

void InstancePool::Clear() {
    // Freed list by list because destroying a vector does not promise any order among its
    // elements.
    for (Pool& pool : m_pools)
        for (size_t i = 0; i < pool.count; ++i)
            Free(pool.parked[i]);
    m_pools.clear();
}

} // namespace qs
