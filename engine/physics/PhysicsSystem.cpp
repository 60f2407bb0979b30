/*
 * Mirrors collider components into the physics world and carries the results back. Each registered
 * collider owns a slot in m_entries, and the world stores that slot number as user data, so
 * lookups work from component to world and from world to component. Entries also remember what was
 * last pushed, which lets a sync send only the differences. A fixed step syncs, steps the world,
 * writes dynamic poses back to transforms and then delivers trigger contacts, in that order.
 * Queries first sync if a transform or the frame has changed, then translate world ids into
 * components.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/internal/EngineAccess.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace qs {

namespace {

// Must equal the gravity the world applies in Step, because FixedStep cancels the fall with this
// value for bodies that have useGravity off.
constexpr float kGravity = 9.81f;

// Covers the values that Push can change only by destroying and recreating the world collider.
// Layer and body type are left out because they have their own setters: a radius going from 0.5 to
// 0.6 recreates the collider, while a layer going from 0 to 3 ends in a single SetLayer call.
bool SameShape(const ColliderDef& a, const ColliderDef& b) {
    return a.shape == b.shape && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.height == b.height && a.center == b.center && a.scale == b.scale && a.isTrigger == b.isTrigger &&
           a.mass == b.mass;
}

} // namespace

// Colliders enabled before this system existed are collected here. Register ignores a collider
// that already has an entry, so meeting one twice is harmless.
PhysicsSystem::PhysicsSystem(Engine& engine) : m_engine(engine) {
    for (auto& object : engine.objects()) {
        if (!object || !object->activeInHierarchy())
            continue;
        for (Collider* collider : object->GetComponents<Collider>())
            if (collider->isActiveAndEnabled())
                Register(*collider);
    }
}

PhysicsSystem::PhysicsSystem() : PhysicsSystem(Engine::current()) {}

PhysicsSystem::~PhysicsSystem() {
    // Components can outlive the system, so their ids are cleared to keep them from naming
    // colliders of a world that is gone.
    for (Entry& entry : m_entries)
        if (Collider* collider = entry.collider.get(); entry.inUse && collider)
            collider->m_id = {};
}

PhysicsSystem::Entry* PhysicsSystem::EntryFor(const Collider& collider) {
    return const_cast<Entry*>(static_cast<const PhysicsSystem*>(this)->EntryFor(collider));
}

const PhysicsSystem::Entry* PhysicsSystem::EntryFor(const Collider& collider) const {
    // A cloned component carries its prototype's id, so the entry must name this very component.
    if (!collider.m_id || !m_world.IsValid(collider.m_id))
        return nullptr;
    const uint64_t slot = m_world.userData(collider.m_id);
    if (slot >= m_entries.size())
        return nullptr;
    const Entry& entry = m_entries[slot];
    return entry.inUse && entry.id == collider.m_id && entry.collider.raw() == &collider ? &entry : nullptr;
}

// Goes from world id to slot through the user data. The id comparison rejects a slot that has
// since been given to another collider, so callers can pass ids from an earlier step and get null
// when they are outdated.
Collider* PhysicsSystem::FindCollider(ColliderId id) const {
    if (!id || !m_world.IsValid(id))
        return nullptr;
    const uint64_t slot = m_world.userData(id);
    if (slot >= m_entries.size() || !m_entries[slot].inUse || !(m_entries[slot].id == id))
        return nullptr;
    return m_entries[slot].collider.get();
}

// Without a Rigidbody the collider is static. With a non-kinematic one and, say, three colliders
// on the object, the first is dynamic and the other two are kinematic, so gravity and velocity act
// on the object once rather than three times.
BodyType PhysicsSystem::BodyFor(const Collider& collider, const Rigidbody* body) const {
    if (!body)
        return BodyType::Static;
    if (body->isKinematic())
        return BodyType::Kinematic;
    // One object is one body: its first collider moves, the others follow its transform.
    return collider.gameObject().GetComponent<Collider>() == &collider ? BodyType::Dynamic
                                                                       : BodyType::Kinematic;
}

ColliderDef PhysicsSystem::MakeDef(const Collider& collider, uint32_t slot, const Rigidbody* body) const {
    ColliderDef def = collider.Definition();
    const GameObject& object = collider.gameObject();
    def.scale = object.transform().lossyScale();
    def.layer = object.layer();
    def.body = BodyFor(collider, body);
    def.mass = body ? body->mass : 1.f;
    // EntryFor and FindCollider rely on this being the index into m_entries, so an entry must keep
    // its slot for as long as its world collider exists.
    def.userData = slot;
    return def;
}

void PhysicsSystem::Register(Collider& collider) {
    if (EntryFor(collider))
        return;
    // The slot is picked before the world collider is created because the definition has to carry
    // it. Freed slots are reused first, and m_entries never shrinks, which keeps the other slot
    // numbers valid.
    uint32_t slot;
    if (!m_freeEntries.empty()) {
        slot = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Rigidbody* body = collider.gameObject().GetComponent<Rigidbody>();
    const ColliderDef def = MakeDef(collider, slot, body);
    const Transform& transform = collider.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    const ColliderId id = m_world.CreateCollider(def, position, rotation);
    if (!id) {
        Log::Error("physics: {} on \"{}\" is left out of the world", collider.typeName(),
                   collider.gameObject().name());
        // Clears an id that may have been copied from a prototype, and gives the slot back since
        // no entry was written to it.
        collider.m_id = {};
        m_freeEntries.push_back(slot);
        return;
    }
    Entry& entry = m_entries[slot];
    entry = Entry{Ref<Collider>(&collider), Ref<Rigidbody>(body), id, def, position, rotation, true};
    collider.m_id = id;
    ++m_registered;
    // Dynamic implies a non-null body, since BodyFor returns Static without one.
    if (def.body == BodyType::Dynamic)
        ApplyPendingVelocity(*body, id);
}

// The entry is looked up before the id is cleared, because the lookup needs the id. The id is
// cleared even when no entry is found, which drops one a clone copied from its prototype.
void PhysicsSystem::Unregister(Collider& collider) {
    Entry* entry = EntryFor(collider);
    collider.m_id = {};
    if (!entry)
        return;
    m_world.DestroyCollider(entry->id);
    const auto slot = static_cast<uint32_t>(entry - m_entries.data());
    *entry = Entry{};
    m_freeEntries.push_back(slot);
    --m_registered;
}

// Every collider of the object is pushed, not just the first, because gaining, losing or switching
// the Rigidbody changes the body type of them all.
void PhysicsSystem::RefreshBodies(GameObject& object) {
    for (Collider* collider : object.GetComponents<Collider>()) {
        Entry* entry = EntryFor(*collider);
        if (!entry)
            continue;
        Push(static_cast<uint32_t>(entry - m_entries.data()), true);
    }
}

void PhysicsSystem::ApplyPendingVelocity(Rigidbody& body, ColliderId id) {
    if (!body.m_hasPendingVelocity)
        return;
    m_world.SetLinearVelocity(id, body.m_pendingVelocity);
    // Cleared so the velocity is handed over once and a later registration does not bring back an
    // old value.
    body.m_hasPendingVelocity = false;
}

// Reads the object's one dynamic collider. Without one it returns the velocity still waiting, so a
// value set before the body is in the world reads back unchanged.
Vector3 PhysicsSystem::BodyVelocity(const Rigidbody& body) const {
    for (Collider* collider : body.gameObject().GetComponents<Collider>())
        if (const Entry* entry = EntryFor(*collider); entry && entry->def.body == BodyType::Dynamic)
            return m_world.linearVelocity(entry->id);
    return body.m_hasPendingVelocity ? body.m_pendingVelocity : Vector3(0.f);
}

void PhysicsSystem::SetBodyVelocity(Rigidbody& body, Vector3 velocity) {
    for (Collider* collider : body.gameObject().GetComponents<Collider>()) {
        if (const Entry* entry = EntryFor(*collider); entry && entry->def.body == BodyType::Dynamic) {
            m_world.SetLinearVelocity(entry->id, velocity);
            body.m_hasPendingVelocity = false;
            return;
        }
    }
    // Kept until the body is in the world as a dynamic one.
    body.m_pendingVelocity = velocity;
    // Register or Push delivers it when a collider of this object becomes dynamic; setting it
    // again before then replaces the earlier value.
    body.m_hasPendingVelocity = true;
}

// Compares a fresh definition and pose with what the entry says the world holds. A shape
// difference recreates the collider and ends there, since creation already takes the new layer,
// body type and pose; otherwise each difference is sent by its own setter. Entries may be freed
// here but m_entries is never resized, so callers can keep looping over it.
bool PhysicsSystem::Push(uint32_t slot, bool refreshBody) {
    Entry& entry = m_entries[slot];
    Collider* collider = entry.collider.get();
    if (!collider) {
        // Cannot happen while components unregister on destroy; kept so a dead handle never reaches a query.
        m_world.DestroyCollider(entry.id);
        entry = Entry{};
        m_freeEntries.push_back(slot);
        --m_registered;
        return false;
    }
    if (refreshBody)
        entry.body = collider->gameObject().GetComponent<Rigidbody>();
    Rigidbody* body = entry.body.get();
    const ColliderDef def = MakeDef(*collider, slot, body);
    const Transform& transform = collider->transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (!SameShape(def, entry.def)) {
        m_world.DestroyCollider(entry.id);
        const ColliderId id = m_world.CreateCollider(def, position, rotation);
        if (!id) {
            Log::Error("physics: {} on \"{}\" is left out of the world after a change", collider->typeName(),
                       collider->gameObject().name());
            collider->m_id = {};
            // With the entry gone, later syncs no longer try this collider; it returns to the
            // world only through Register.
            entry = Entry{};
            m_freeEntries.push_back(slot);
            --m_registered;
            return false;
        }
        entry.id = id;
        entry.def = def;
        entry.position = position;
        entry.rotation = rotation;
        // The recreated collider has a new id, so the component must get it too or EntryFor would
        // stop finding its entry.
        collider->m_id = id;
        return true;
    }
    if (def.body != entry.def.body) {
        m_world.SetBodyType(entry.id, def.body);
        entry.def.body = def.body;
        if (def.body == BodyType::Dynamic)
            ApplyPendingVelocity(*body, entry.id);
    }
    if (def.layer != entry.def.layer) {
        m_world.SetLayer(entry.id, def.layer);
        entry.def.layer = def.layer;
    }
    // For a dynamic body this is a teleport by game code; its own motion was written back already.
    if (position != entry.position || rotation != entry.rotation) {
        m_world.SetPose(entry.id, position, rotation);
        entry.position = position;
        entry.rotation = rotation;
    }
    return true;
}

void PhysicsSystem::SyncTransforms() {
    for (uint32_t slot = 0; slot < m_entries.size(); ++slot)
        if (m_entries[slot].inUse)
            Push(slot, false);
    // Both stamps are taken after the pushes and are what SyncIfStale compares, so further queries
    // in the same frame skip the walk while no transform changes.
    m_syncedChange = Transform::changeCount();
    m_syncedFrame = m_engine.timeState().frameCount;
}

void PhysicsSystem::SyncIfStale() {
    // Field and layer changes move no transform, so a new frame re-syncs as well.
    if (Transform::changeCount() != m_syncedChange || m_engine.timeState().frameCount != m_syncedFrame)
        SyncTransforms();
}

void PhysicsSystem::FixedStep(float dt) {
    SyncTransforms();
    for (Entry& entry : m_entries) {
        if (!entry.inUse || entry.def.body != BodyType::Dynamic)
            continue;
        // The world has one gravity; a body without it gets the step's fall handed back in advance.
        const Rigidbody* body = entry.body.get();
        // With dt = 0.02 this adds 9.81 * 0.02 = 0.1962 m/s upwards, which the following Step
        // takes away again. It has to run before Step, and on every step.
        if (body && !body->useGravity)
            m_world.SetLinearVelocity(entry.id,
                                      m_world.linearVelocity(entry.id) + Vector3(0.f, kGravity * dt, 0.f));
    }
    m_world.Step(dt);
    for (Entry& entry : m_entries) {
        if (!entry.inUse || entry.def.body != BodyType::Dynamic)
            continue;
        Vector3 position;
        Quaternion rotation;
        if (!m_world.GetPose(entry.id, position, rotation))
            continue;
        Transform& transform = entry.collider->transform();
        transform.SetPositionAndRotation(position, rotation);
        // Read back from the transform instead of copying the world's pose, since converting
        // through a parent may round. Push compares exactly, and a tiny difference would look like
        // a teleport at the next sync.
        entry.position = transform.position();
        entry.rotation = transform.rotation();
    }
    // Marks the poses just written back as known to the world. It is taken before the callbacks
    // run, so a transform moved by one of them still makes the next query sync.
    m_syncedChange = Transform::changeCount();
    DispatchContacts();
}

void PhysicsSystem::DispatchContacts() {
    // A copy: callbacks may add or remove colliders, which the world's own list must not see mid-walk.
    m_contacts.assign(m_world.triggerContacts().begin(), m_world.triggerContacts().end());
    // Looks the component up again by id, so one that was unregistered or disabled since the step
    // gives null instead of a stale pointer.
    auto live = [this](ColliderId id) -> Collider* {
        Collider* collider = FindCollider(id);
        return collider && collider->isActiveAndEnabled() ? collider : nullptr;
    };
    for (const TriggerContact& contact : m_contacts) {
        Collider* a = live(contact.a);
        Collider* b = live(contact.b);
        if (!a || !b)
            continue;
        // Each side is told about the other: first a's object receives b, then b's object receives
        // a, with the same began flag.
        detail::EngineAccess::DispatchTrigger(m_engine, a->gameObject(), *b, contact.began);
        // The first callback may have deactivated or destroyed either side.
        a = live(contact.a);
        b = live(contact.b);
        if (!a || !b)
            continue;
        detail::EngineAccess::DispatchTrigger(m_engine, b->gameObject(), *a, contact.began);
    }
}

bool PhysicsSystem::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                            unsigned layerMask) {
    SyncIfStale();
    RayHit worldHit;
    if (!m_world.Raycast(origin, direction, maxDistance, layerMask, &worldHit))
        return false;
    // The hit is reported only if its component can be found; on every false return the caller's
    // hit is left untouched.
    Collider* collider = FindCollider(worldHit.collider);
    if (!collider)
        return false;
    if (hit) {
        hit->point = worldHit.point;
        hit->normal = worldHit.normal;
        hit->distance = worldHit.distance;
        hit->collider = collider;
    }
    return true;
}

bool PhysicsSystem::RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask) {
    SyncIfStale();
    // Only yes or no is needed, so no component is looked up and the world may stop at its first
    // hit.
    return m_world.RaycastAny(origin, direction, maxDistance, layerMask);
}

void PhysicsSystem::GatherFan(Vector3 origin, float reach, unsigned layerMask, std::vector<FanShape>& out) {
    SyncIfStale();
    m_world.GatherFan(origin, reach, layerMask, out);
}

void PhysicsSystem::OverlapSphere(Vector3 position, float radius, unsigned layerMask,
                                  std::vector<Collider*>& out) {
    SyncIfStale();
    // Ids go into a member buffer that keeps its storage between calls. The loop below keeps the
    // world's order and skips ids without a component, so out may be shorter than the id list.
    m_world.OverlapSphere(position, radius, layerMask, m_overlapScratch);
    out.clear();
    out.reserve(m_overlapScratch.size());
    for (ColliderId id : m_overlapScratch)
        if (Collider* collider = FindCollider(id))
            out.push_back(collider);
}

} // namespace qs
