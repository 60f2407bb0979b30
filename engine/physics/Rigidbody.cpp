/*
 * Passes a body's settings on to the engine's physics system when there is one. Kinematic changes,
 * enabling and destruction all end in RefreshBodies for the whole object, while velocity is read
 * and written on the system directly.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsSystem.h"

namespace qs {

namespace {

PhysicsSystem* SystemOf(const Component& component) {
    return component.gameObject().engine().GetSystem<PhysicsSystem>();
}

} // namespace

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_kinematic)
        return;
    // Stored before the refresh, so whatever the refresh runs already sees the new value.
    m_kinematic = kinematic;
    if (auto* system = SystemOf(*this))
        system->RefreshBodies(gameObject());
}

Vector3 Rigidbody::velocity() const {
    if (auto* system = SystemOf(*this))
        return system->BodyVelocity(*this);
    return m_hasPendingVelocity ? m_pendingVelocity : Vector3(0.f);
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (auto* system = SystemOf(*this)) {
        system->SetBodyVelocity(*this, velocity);
        return;
    }
    // With no system to take it, the last velocity set waits here and velocity() returns it.
    m_pendingVelocity = velocity;
    m_hasPendingVelocity = true;
}

void Rigidbody::OnEnable() {
    if (auto* system = SystemOf(*this))
        system->RefreshBodies(gameObject());
}

void Rigidbody::OnDestroy() {
    if (auto* system = SystemOf(*this))
        system->RefreshBodies(gameObject());
}

} // namespace qs
