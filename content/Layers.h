#pragma once
// The layers the game's content puts objects on, and the masks built from them.

namespace qs::Layers {

constexpr int kDefault = 0;
constexpr int kGround = 3;
constexpr int kObstacle = 6;
constexpr int kPlayer = 7;
constexpr int kEnemy = 8;
constexpr int kPickup = 9;
constexpr int kEffects = 10;

constexpr unsigned Bit(int layer) {
    return 1u << layer;
}

// What a tap can hit: the ground, guards and walls.
constexpr unsigned kPickMask = Bit(kGround) | Bit(kEnemy) | Bit(kObstacle);

} // namespace qs::Layers
