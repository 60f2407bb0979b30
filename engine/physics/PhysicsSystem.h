#pragma once
// The engine's physics module: owns the PhysicsWorld and keeps it in step with the collider
// components. Colliders register while their object is active and they are enabled, so inactive
// objects are in no query and no contact.
//
// Static and kinematic colliders follow their transforms: every fixed step pushes them, and a query
// pushes them first whenever any transform changed since the last push (one counter compare when
// nothing moved), so a query always sees the current positions. Dynamic bodies write their pose
// back to their transforms after each step.

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace qs {

class Collider;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
public:
    // Picks up the colliders already enabled in the engine.
    explicit PhysicsSystem(Engine& engine);
    // Uses the current engine.
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void FixedStep(float dt) override;

    // Pushes the poses, sizes and layers of every static and kinematic collider to the world.
    void SyncTransforms();

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance, unsigned layerMask);
    bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask);
    void OverlapSphere(Vector3 position, float radius, unsigned layerMask, std::vector<Collider*>& out);
    // The shapes a burst of rays from origin may strike (see RayFan).
    void GatherFan(Vector3 origin, float reach, unsigned layerMask, std::vector<FanShape>& out);

    // The component behind a world collider, or null when it is not registered.
    Collider* FindCollider(ColliderId id) const;
    int registeredCount() const { return m_registered; }
    PhysicsWorld& world() { return m_world; }

    // Component hooks.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // Re-reads the object's Rigidbody and updates the body type of its colliders.
    void RefreshBodies(GameObject& object);
    Vector3 BodyVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, Vector3 velocity);

private:
    struct Entry {
        Ref<Collider> collider;
        // The object's Rigidbody as of the last refresh; type lookups are too slow for every sync.
        Ref<Rigidbody> body;
        ColliderId id;
        // What the world holds, to push only what changed.
        ColliderDef def;
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        bool inUse = false;
    };

    Entry* EntryFor(const Collider& collider);
    const Entry* EntryFor(const Collider& collider) const;
    ColliderDef MakeDef(const Collider& collider, uint32_t slot, const Rigidbody* body) const;
    BodyType BodyFor(const Collider& collider, const Rigidbody* body) const;
    // Recreates the world collider when its shape changed; returns false when the world refused it.
    // refreshBody looks the object's Rigidbody up again.
    bool Push(uint32_t slot, bool refreshBody);
    void SyncIfStale();
    void ApplyPendingVelocity(Rigidbody& body, ColliderId id);
    void DispatchContacts();

    Engine& m_engine;
    PhysicsWorld m_world;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_freeEntries;
    std::vector<TriggerContact> m_contacts;
    std::vector<ColliderId> m_overlapScratch;
    int m_registered = 0;
    uint64_t m_syncedChange = ~0ull;
    long long m_syncedFrame = -1;
};

} // namespace qs
