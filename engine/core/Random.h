#pragma once
// The engine's one random source. Seeded from --seed so a run replays exactly;
// the generator and the mappings are our own so that results do not depend on
// the standard library's distributions.

#include "engine/core/Math.h"

#include <cstdint>

namespace qs {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    // A uniformly random point on the surface of the unit sphere.
    static Vector3 onUnitSphere();
    static Vector3 insideUnitSphere();

private:
    static uint64_t Next();
};

} // namespace qs
