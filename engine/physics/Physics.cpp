/*
 * Forwards static scene queries to the current engine's PhysicsSystem, looked up afresh on each
 * call. Without an engine or that system, raycasts return false, overlaps come back empty and
 * syncing does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace qs {

namespace {

PhysicsSystem* CurrentSystem() {
    return Engine::hasCurrent() ? Engine::current().GetSystem<PhysicsSystem>() : nullptr;
}

} // namespace

Transform& RaycastHit::transform() const {
    return collider->transform();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, unsigned layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask) {
    auto* system = CurrentSystem();
    // With no system the && stops before the call, so hit keeps whatever the caller had in it.
    return system && system->Raycast(origin, direction, &hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, unsigned layerMask) {
    auto* system = CurrentSystem();
    // RaycastAny takes no hit record, so this overload answers only yes or no.
    return system && system->RaycastAny(origin, direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, unsigned layerMask) {
    std::vector<Collider*> out;
    if (auto* system = CurrentSystem())
        system->OverlapSphere(position, radius, layerMask, out);
    return out;
}

void Physics::OverlapSphere(Vector3 position, float radius, unsigned layerMask, std::vector<Collider*>& out) {
    // Cleared before the lookup, so results from an earlier call don't survive when there is no
    // system.
    out.clear();
    if (auto* system = CurrentSystem())
        system->OverlapSphere(position, radius, layerMask, out);
}

void Physics::SyncTransforms() {
    if (auto* system = CurrentSystem())
        system->SyncTransforms();
}

} // namespace qs
