#pragma once
// Level layouts shared by the benchmarks, so the figures of different programs describe the same level.

#include "engine/navigation/NavMesh.h"

namespace qs::bench {

// The thirty-wall level's extent over the ground.
constexpr float kThirtyWallWidth = 18.f;
constexpr float kThirtyWallDepth = 30.f;

// An 18 x 30 level with 30 walls of mixed length and yaw, laid out on a grid with gaps to walk through.
inline NavGeometry ThirtyWallLevel() {
    NavGeometry geometry;
    geometry.groundSize = {kThirtyWallWidth, kThirtyWallDepth};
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

// Where block `block` of `blocks` thirty-wall blocks laid side by side along x has its centre.
inline float ThirtyWallBlockX(int block, int blocks) {
    return (static_cast<float>(block) - static_cast<float>(blocks - 1) * 0.5f) * kThirtyWallWidth;
}

// `blocks` copies of the thirty-wall level side by side along x on one ground, centred on the origin,
// with a wall along every block's left and right edge (in 5-long pieces, each as wide as a block's
// walls are apart in depth), shared by neighbours: nobody walks or sees from one block into the next,
// and every block, a lone one too, is closed in the same way, so a guard's surroundings are the same
// however many blocks there are.
inline NavGeometry ThirtyWallBlocks(int blocks) {
    const NavGeometry block = ThirtyWallLevel();
    NavGeometry geometry;
    geometry.groundSize = {kThirtyWallWidth * static_cast<float>(blocks), kThirtyWallDepth};
    for (int b = 0; b < blocks; ++b) {
        for (NavBox wall : block.obstacles) {
            wall.center.x += ThirtyWallBlockX(b, blocks);
            geometry.obstacles.push_back(wall);
        }
    }
    constexpr int kDividerPieces = 6;
    const float pieceLength = kThirtyWallDepth / kDividerPieces;
    for (int b = 0; b <= blocks; ++b) {
        for (int piece = 0; piece < kDividerPieces; ++piece) {
            NavBox divider;
            divider.center = {ThirtyWallBlockX(b, blocks) - kThirtyWallWidth * 0.5f, 1.5f,
                              -kThirtyWallDepth * 0.5f + pieceLength * (static_cast<float>(piece) + 0.5f)};
            divider.size = {0.2f, 3.f, pieceLength};
            geometry.obstacles.push_back(divider);
        }
    }
    return geometry;
}

} // namespace qs::bench
