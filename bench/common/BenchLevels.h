#pragma once
// Level layouts shared by the benchmarks, so the figures of different programs describe the same level.

#include "engine/navigation/NavMesh.h"

namespace qs::bench {

// An 18 x 30 level with 30 walls of mixed length and yaw, laid out on a grid with gaps to walk through.
inline NavGeometry ThirtyWallLevel() {
    NavGeometry geometry;
    geometry.groundSize = {18.f, 30.f};
    for (int i = 0; i < 30; ++i) {
        const int column = i % 5;
        const int row = i / 5;
        NavBox wall;
        wall.center = {-7.f + column * 3.5f, 1.5f, -12.5f + row * 5.f};
        wall.size = {2.f + (i % 3) * 0.5f, 3.f, 0.4f};
        wall.yawDegrees = (i % 4) * 30.f;
        geometry.obstacles.push_back(wall);
    }
    return geometry;
}

} // namespace qs::bench
