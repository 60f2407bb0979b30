#include "bench/common/BenchLevels.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/view/TrailRenderer.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/player/Player.h"

#include "engine/platform/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qs {
namespace {

constexpr int kObstacleLayer = 8;
constexpr int kPlayerLayer = 9;

using bench::ThirtyWallLevel;

// The level's ground and walls as colliders, the walls on the obstacle layer.
void BuildColliders(Engine& engine, const NavGeometry& geometry) {
    auto& ground = engine.CreateGameObject("Ground");
    ground.transform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddComponent<BoxCollider>().size = {geometry.groundSize.x, 1.f, geometry.groundSize.y};
    for (const NavBox& box : geometry.obstacles) {
        auto& wall = engine.CreateGameObject("Wall");
        wall.SetLayer(kObstacleLayer);
        wall.transform().SetPosition(box.center);
        wall.transform().SetRotation(Math::Euler(0.f, box.yawDegrees, 0.f));
        wall.AddComponent<BoxCollider>().size = box.size;
    }
}

FieldOfView& AddCone(Engine& engine, GameObject& owner) {
    auto& fov = owner.AddComponent<FieldOfView>();
    fov.viewRadius = 10.f;
    fov.viewAngle = 90.f;
    fov.meshResolution = 1.f;
    fov.edgeResolveIterations = 4;
    fov.edgeDstThreshold = 0.5f;
    fov.targetMask = 1u << kPlayerLayer;
    fov.obstacleMask = 1u << kObstacleLayer;
    auto& view = engine.CreateGameObject(owner.name() + " View");
    view.transform().SetParent(&owner.transform(), false);
    fov.viewMeshFilter = &view.AddComponent<MeshFilter>();
    return fov;
}

// One 90-degree cone of 91 rays, turning a degree a frame among the 30 walls; the frame around it
// has nothing else to do. Reported per view ray, mesh included.
void BM_DrawFieldOfView(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    engine.AddSystem<PhysicsSystem>(engine);
    BuildColliders(engine, ThirtyWallLevel());
    auto& guard = engine.CreateGameObject("Guard");
    guard.transform().SetPosition({1.75f, 1.f, 0.f});
    FieldOfView& fov = AddCone(engine, guard);
    engine.Frame(1.f / 60.f);

    float yaw = 0.f;
    size_t vertices = 0;
    double micros = 0.0;
    for (auto _ : state) {
        yaw += 1.f;
        guard.transform().SetRotation(Math::Euler(0.f, yaw, 0.f));
        auto begin = std::chrono::steady_clock::now();
        engine.Frame(1.f / 60.f);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
        vertices += fov.viewMesh->positions.size();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_view_ray"] = micros / (frames * 91.0);
    state.counters["vertices"] = static_cast<double>(vertices) / frames;
}
BENCHMARK(BM_DrawFieldOfView)->Unit(benchmark::kMicrosecond);

// A whole frame of a level: 15 guards with 91-ray cones on their agents, the player, the level
// manager and 30 walls. The player is kept alive so the guards keep hunting and shooting.
void BM_LevelFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    KeyValueStore store;
    auto made = CreateEngine({.seed = 11, .systems = kSystemPhysics | kSystemNavigation, .store = &store});
    Engine& engine = *made;
    auto& nav = *engine.GetSystem<NavMeshSystem>();
    const NavGeometry geometry = ThirtyWallLevel();
    nav.Build(geometry, NavBuildSettings{});

    engine.BeginBatch();
    BuildColliders(engine, geometry);
    auto& playerObject = engine.CreateGameObject("Player");
    playerObject.SetTag("Player");
    playerObject.SetLayer(kPlayerLayer);
    playerObject.transform().SetPosition({1.75f, 1.f, 0.f});
    playerObject.AddComponent<CapsuleCollider>().radius = 0.4f;
    Player& player = playerObject.AddComponent<Player>();
    auto& bulletPrototype = engine.CreateGameObject("Bullet");
    bulletPrototype.SetActive(false);
    bulletPrototype.AddComponent<Bullet>().trail = &bulletPrototype.AddComponent<TrailRenderer>();
    auto& manager = engine.CreateGameObject("InGameManager").AddComponent<InGameManager>();
    manager.PlayerPos = &playerObject.transform();
    for (int i = 0; i < 15; ++i) {
        auto& object = engine.CreateGameObject("Guard" + std::to_string(i));
        object.transform().SetPosition({-5.25f + (i % 3) * 5.25f, 0.f, -10.f + (i / 3) * 5.f});
        object.transform().SetRotation(Math::Euler(0.f, i * 47.f, 0.f));
        object.AddComponent<NavMeshAgent>();
        object.AddComponent<ImpulseSource>();
        auto& ai = object.AddComponent<EnemyAI>();
        ai.animator = &object.AddComponent<Animator>();
        auto& eye = engine.CreateGameObject(object.name() + " Eye");
        eye.transform().SetParent(&object.transform(), false);
        eye.transform().SetLocalPosition({0.f, 1.f, 0.f});
        ai.LineOfSight = &AddCone(engine, eye);
        auto& muzzle = engine.CreateGameObject(object.name() + " Muzzle");
        muzzle.transform().SetParent(&object.transform(), false);
        muzzle.transform().SetLocalPosition({0.f, 1.f, 0.5f});
        ai.BulletPos = &muzzle.transform();
        ai.MuzzleSparkParticle = &muzzle.AddComponent<ParticleSystem>();
        ai.bulletPrefab = bulletPrototype.GetComponent<Bullet>();
        manager.enemies.emplace_back(&ai);
    }
    engine.EndBatch();
    engine.RunFrames(60);

    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        engine.Frame(1.f / 60.f);
        auto end = std::chrono::steady_clock::now();
        frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        state.PauseTiming();
        player.Health = 100;
        state.ResumeTiming();
    }
    std::nth_element(frameMicros.begin(), frameMicros.begin() + frameMicros.size() / 2, frameMicros.end());
    state.counters["median_us"] = frameMicros[frameMicros.size() / 2];
    Prefs::SetStore(nullptr);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
