#pragma once
// The pieces the level-frame benchmarks build their scenes from (walls, cones, players who never die,
// armed guards), and the measured run of frames they share.

#include "content/Layers.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/FieldOfView.h"
#include "game/player/Player.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace qs::bench {

constexpr int kObstacleLayer = Layers::kObstacle;
constexpr int kPlayerLayer = Layers::kPlayer;

// The level's ground and walls as colliders, the walls on the obstacle layer.
void BuildColliders(Engine& engine, const NavGeometry& geometry);

// A 90-degree cone of 91 rays reaching 10 units, drawn into a view mesh under the owner.
FieldOfView& AddCone(Engine& engine, GameObject& owner);

// The bullet and the blood splat that shots and hits copy, both kept inactive.
struct ShotPrototypes {
    Bullet* bullet = nullptr;
    GameObject* splat = nullptr;
};
ShotPrototypes AddShotPrototypes(Engine& engine);

// A player who stands where it is put, without its look.
Player& AddPlayer(Engine& engine, Vector3 position);

// A guard without its look or capsule, with a 91-ray cone at eye height and a muzzle that fires `bullet`.
EnemyAI& AddGuard(Engine& engine, int index, Vector3 position, float yawDegrees, Bullet& bullet);

// Plays `warmUpFrames` frames, long enough for every store, list, mesh and pool to reach the size it
// keeps and for the hunt to settle, then times one engine frame per iteration. The players are kept
// alive (health restored after every frame) so the guards keep hunting; every 10 health lost is a
// shot. Counted: the median frame, its cost per guard, heap allocations and shots per frame. Rows of
// one benchmark function also report per_guard_ratio, the cost per guard over that of the function's
// smallest row in this run (put in by PerGuardRatioReporter once every row has run).
void MeasureLevelFrames(benchmark::State& state, Engine& engine,
                        const std::vector<Player*>& players, int guards, int warmUpFrames);

} // namespace qs::bench
