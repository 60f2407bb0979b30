#pragma once
// Point queries on the running level's navigation mesh.

#include "engine/core/Math.h"

namespace qs {

struct NavMeshHit {
    Vector3 position{0.f};
    bool hit = false;
};

class NavMeshQuery {
public:
    // Nearest mesh point within maxDistance of sourcePosition on the areas in areaMask (bit 0 = walkable).
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
};

} // namespace qs
