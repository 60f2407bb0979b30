/*
 * Ties a collider's enabled state to its registration with the physics system, and builds box,
 * sphere and capsule descriptions from the components' current fields.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace qs {

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::OnEnable() {
    if (auto* system = gameObject().engine().GetSystem<PhysicsSystem>())
        system->Register(*this);
}

void Collider::OnDisable() {
    if (auto* system = gameObject().engine().GetSystem<PhysicsSystem>())
        system->Unregister(*this);
    // Reset after Unregister, which may still read the id, and even when no physics system was
    // found.
    m_id = {};
}

// For a collider already disabled this calls Unregister again, with m_id by then reset.
void Collider::OnDestroy() {
    OnDisable();
}

ColliderDef BoxCollider::Definition() const {
    ColliderDef def;
    def.shape = ShapeType::Box;
    // Full size to half: the default size of 1 gives 0.5 per axis.
    def.halfExtents = size * 0.5f;
    def.center = center;
    def.isTrigger = isTrigger;
    return def;
}

ColliderDef SphereCollider::Definition() const {
    ColliderDef def;
    def.shape = ShapeType::Sphere;
    def.radius = radius;
    def.center = center;
    def.isTrigger = isTrigger;
    return def;
}

ColliderDef CapsuleCollider::Definition() const {
    ColliderDef def;
    def.shape = ShapeType::Capsule;
    def.radius = radius;
    def.height = height;
    def.center = center;
    def.isTrigger = isTrigger;
    return def;
}

} // namespace qs
