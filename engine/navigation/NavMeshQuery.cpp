/*
 * Looks up the current engine's navigation mesh and passes a point query to it, reporting plain
 * failure when there is no engine, system or mesh.
 */
#include "engine/navigation/NavMeshQuery.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshSystem.h"

namespace qs {

bool NavMeshQuery::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    // Reset first, so every failure leaves hit false and no position from an earlier query.
    hit = NavMeshHit{};
    const NavMeshSystem* system =
        Engine::hasCurrent() ? Engine::current().GetSystem<NavMeshSystem>() : nullptr;
    const NavMesh* mesh = system ? system->mesh() : nullptr;
    if (!mesh)
        return false;
    // -1 is every area: the bits carry over unchanged.
    Vector3 out;
    if (!mesh->SamplePosition(sourcePosition, maxDistance, static_cast<uint32_t>(areaMask), &out))
        return false;
    hit.position = out;
    hit.hit = true;
    return true;
}

} // namespace qs
