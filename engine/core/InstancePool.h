#pragma once
// Copies of templates kept for use again. When a copy made by Instantiate is destroyed and every one of
// its components is reusable (QS_REUSABLE), its objects and components are parked here instead of
// being freed; the next Instantiate of the same template takes a parked copy, gives every object and
// component a new identity (handles to the destroyed copy stay null), puts the template's field values
// back into the copy's own storage, points its references into the template at the copy's own, and
// attaches it like a new copy: OnAttach, then Awake and OnEnable once the copy is whole, Start next frame.
// A copy whose hierarchy or components no longer match its template is freed instead.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qs {

class Component;
class Engine;

class InstancePool {
public:
    explicit InstancePool(Engine& engine) : m_engine(engine) {}
    ~InstancePool() { Clear(); }
    InstancePool(const InstancePool&) = delete;
    InstancePool& operator=(const InstancePool&) = delete;

    // A parked copy of `prototype` made ready as a new one, or nullptr when there is none to use.
    GameObject* Take(const GameObject& prototype, Vector3 position, Quaternion rotation, Transform* parent);
    // Runs the destroy hooks of a copy that can be used again and parks it; false leaves the object alone.
    bool Park(GameObject& root);
    // Makes up to `count` copies of `prototype` ahead of time and parks them; they run no hooks until used.
    void Prewarm(const GameObject& prototype, int count);
    // Frees the copies of templates that are gone.
    void DropStale();
    void Clear();

    // Copies of `prototype` parked right now.
    int parkedCount(const GameObject& prototype) const;

    // At most this many copies of one template are kept.
    static constexpr int kMaxParked = 256;

private:
    using Objects = std::vector<std::unique_ptr<GameObject>>;
    struct Pool {
        Ref<const GameObject> prototype;
        // The first `count` entries hold parked copies, root first, then its descendants depth first;
        // the others are emptied lists kept for their storage.
        std::vector<Objects> parked;
        size_t count = 0;
    };

    Pool* Find(const GameObject& prototype);
    const Pool* Find(const GameObject& prototype) const;
    Pool& FindOrAdd(const GameObject& prototype);
    Objects& NextSlot(Pool& pool);
    static bool Matches(const GameObject& prototype, const GameObject& copy);
    static void Collect(GameObject& root, std::vector<GameObject*>& out);
    // The destroy hooks, children first, as Engine::DestroyNow runs them.
    void RunDestroyHooks(GameObject& object);
    void Reset(const GameObject& prototype, GameObject& copy, bool root, detail::CloneRecorder& recorder);
    void Attach(GameObject& object);
    std::unique_ptr<GameObject> MakeUnattached(const GameObject& prototype);
    static void Free(Objects& objects);

    Engine& m_engine;
    std::vector<Pool> m_pools;
    // Kept for their storage: the objects of the copy being parked, and the recorder of a reuse.
    std::vector<GameObject*> m_collected;
    std::vector<GameObject*> m_recollected;
    detail::CloneRecorder m_recorder;
    bool m_recorderBusy = false;
    bool m_parking = false;
};

} // namespace qs
