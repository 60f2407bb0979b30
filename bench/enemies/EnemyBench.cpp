#include "bench/common/BenchLevels.h"
#include "bench/enemies/CountingAllocator.h"
#include "bench/enemies/LatestSplats.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RayFan.h"
#include "engine/physics/internal/QueryShape.h"
#include "engine/storage/Prefs.h"
#include "engine/view/SpriteRenderer.h"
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

// A whole frame of a level: guards (15, or 100) with 91-ray cones on their agents, the player, the
// level manager and 30 walls. The player is kept alive so the guards keep hunting and shooting.
// Counted too: the cost per guard and the heap allocations per frame once warmed up.
void BM_LevelFrame(benchmark::State& state) {
    const int guards = static_cast<int>(state.range(0));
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
    // Every hit leaves a splat, as in the game.
    auto& splatPrototype = engine.CreateGameObject("BloodSplat");
    splatPrototype.SetActive(false);
    splatPrototype.AddComponent<SpriteRenderer>().decal = DecalShape::Splat;
    player.BloodSplat = &splatPrototype;
    auto& manager = engine.CreateGameObject("InGameManager").AddComponent<InGameManager>();
    manager.PlayerPos = &playerObject.transform();
    for (int i = 0; i < guards; ++i) {
        auto& object = engine.CreateGameObject("Guard" + std::to_string(i));
        if (guards <= 15)
            object.transform().SetPosition({-5.25f + (i % 3) * 5.25f, 0.f, -10.f + (i / 3) * 5.f});
        else
            object.transform().SetPosition({-7.2f + (i % 10) * 1.6f, 0.f, -13.5f + (i / 10) * 3.f});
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
    // The player is given far more health than a frame of shots can take, restored after every frame,
    // so nobody dies (a dead player leaves the level and then nobody shoots) and each 10 lost is a shot.
    constexpr int kUndyingHealth = 1'000'000;
    player.Health = kUndyingHealth;
    // Warm-up: every store, list, mesh and pool reaches the size it keeps.
    for (int frame = 0; frame < 600; ++frame) {
        engine.Frame(1.f / 60.f);
        player.Health = kUndyingHealth;
        KeepLatestSplats(engine);
    }

    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    const uint64_t allocationsBefore = bench::AllocationCount();
    int64_t framesAllocating = 0;
    int64_t shots = 0;
    int64_t quietFrames = 0;
    uint64_t quietAllocations = 0;
    for (auto _ : state) {
        const uint64_t frameAllocations = bench::AllocationCount();
        auto begin = std::chrono::steady_clock::now();
        engine.Frame(1.f / 60.f);
        auto end = std::chrono::steady_clock::now();
        framesAllocating += bench::AllocationCount() != frameAllocations;
        frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        state.PauseTiming();
        const int frameShots = (kUndyingHealth - player.Health) / 10;
        shots += frameShots;
        if (frameShots == 0) {
            ++quietFrames;
            quietAllocations += bench::AllocationCount() - frameAllocations;
        }
        player.Health = kUndyingHealth;
        KeepLatestSplats(engine);
        state.ResumeTiming();
    }
    const uint64_t allocations = bench::AllocationCount() - allocationsBefore;
    std::nth_element(frameMicros.begin(), frameMicros.begin() + frameMicros.size() / 2, frameMicros.end());
    state.counters["median_us"] = frameMicros[frameMicros.size() / 2];
    state.counters["us_per_guard"] = frameMicros[frameMicros.size() / 2] / guards;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["frames_allocating"] =
        static_cast<double>(framesAllocating) / static_cast<double>(state.iterations());
    state.counters["shots_per_frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations());
    // Frames in which nobody fired: what is left once the shots allocate nothing.
    state.counters["allocs_per_quiet_frame"] =
        static_cast<double>(quietAllocations) / static_cast<double>(std::max<int64_t>(quietFrames, 1));
    Prefs::SetStore(nullptr);
}
BENCHMARK(BM_LevelFrame)->Arg(15)->Arg(100)->Unit(benchmark::kMicrosecond);

// View rays of cones in the thirty-wall level with 15 guard capsules standing about: each "cone" is 91
// rays from one eye over 90 degrees. Three ways, reported per ray: the cone's fan (walls gathered once
// per cone, the gathering counted), the single-ray query the cones used before, and the baseline, a
// tight brute-force loop over the same walls with a bounding-sphere rejection and the same exact tests.
struct RayScene {
    KeyValueStore store;
    std::unique_ptr<Engine> engine;
    std::vector<QueryShape> walls;
    std::vector<float> wallRadii;
    std::vector<Vector3> eyes;

    RayScene() {
        Log::SetConsoleEnabled(false);
        engine = CreateEngine({.seed = 3, .systems = kSystemPhysics, .store = &store});
        const NavGeometry geometry = ThirtyWallLevel();
        BuildColliders(*engine, geometry);
        for (const NavBox& box : geometry.obstacles) {
            walls.push_back(QueryShape::Make(ShapeType::Box, box.center,
                                             Math::Euler(0.f, box.yawDegrees, 0.f), box.size * 0.5f));
            wallRadii.push_back(glm::length(box.size * 0.5f));
        }
        for (int i = 0; i < 15; ++i) {
            auto& guard = engine->CreateGameObject("Guard" + std::to_string(i));
            guard.SetLayer(kPlayerLayer + 1);
            guard.transform().SetPosition({-5.25f + (i % 3) * 5.25f, 1.f, -10.f + (i / 3) * 5.f});
            auto& body = guard.AddComponent<CapsuleCollider>();
            body.radius = 0.5f;
            body.height = 2.f;
            eyes.push_back({-5.25f + (i % 3) * 5.25f + 0.3f, 1.f, -10.f + (i / 3) * 5.f + 0.3f});
        }
        engine->Frame(1.f / 60.f);
    }

    static Vector3 Direction(int ray, int cone) {
        const float angle = (static_cast<float>(cone) * 47.f - 45.f + static_cast<float>(ray)) * kDeg2Rad;
        return {std::sin(angle), 0.f, std::cos(angle)};
    }

    bool BruteForce(Vector3 origin, Vector3 dir, float reach, float& distance) const {
        bool found = false;
        for (size_t i = 0; i < walls.size(); ++i) {
            const Vector3 toCenter = walls[i].center - origin;
            const float along = glm::dot(toCenter, dir);
            const float r = wallRadii[i];
            if (along < -r || glm::dot(toCenter, toCenter) - along * along > r * r)
                continue;
            float t = 0.f;
            glm::vec3 normal;
            if (RayQueryShape(walls[i], origin, dir, reach, t, normal)) {
                reach = t;
                found = true;
            }
        }
        distance = reach;
        return found;
    }
};

RayScene& TheRayScene() {
    static RayScene* scene = new RayScene();
    return *scene;
}

constexpr int kConeRays = 91;
constexpr float kViewRadius = 10.f;

// Cones turn 47 degrees from one to the next, each from the next eye; after 360 cones every pair of
// eye and heading has come round again, so the count starts over and the angles stay as exact as a
// guard's, however long the benchmark runs.
int NextCone(int cone) {
    return (cone + 1) % 360;
}

// The fan as a cone gathers it (for the cone's arc of headings), or, with allAround, for every heading.
// The time per ray and the share of rays that struck something, over every cone of the run.
void RayCounters(benchmark::State& state, int64_t hits) {
    const double rays = static_cast<double>(state.iterations() * kConeRays);
    state.counters["ns_per_ray"] =
        benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit_rate"] = static_cast<double>(hits) / rays;
}

void ViewRayFan(benchmark::State& state, bool allAround) {
    RayScene& scene = TheRayScene();
    RayFan fan;
    int cone = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Vector3 eye = scene.eyes[cone % scene.eyes.size()];
        if (allAround) {
            fan.Gather(eye, kViewRadius, 1u << kObstacleLayer);
        } else {
            const float heading = static_cast<float>(cone) * 47.f;
            fan.Gather(eye, kViewRadius, 1u << kObstacleLayer, heading - 45.f, heading + 45.f);
        }
        for (int ray = 0; ray < kConeRays; ++ray) {
            Vector3 point;
            float distance = 0.f;
            hits += fan.Raycast(RayScene::Direction(ray, cone), kViewRadius, point, distance);
            benchmark::DoNotOptimize(distance);
        }
        cone = NextCone(cone);
    }
    state.SetItemsProcessed(state.iterations() * kConeRays);
    RayCounters(state, hits);
}

void BM_ViewRayFan(benchmark::State& state) {
    ViewRayFan(state, false);
}
BENCHMARK(BM_ViewRayFan)->Unit(benchmark::kMicrosecond);

void BM_ViewRayFanAllAround(benchmark::State& state) {
    ViewRayFan(state, true);
}
BENCHMARK(BM_ViewRayFanAllAround)->Unit(benchmark::kMicrosecond);

void BM_ViewRaySingle(benchmark::State& state) {
    RayScene& scene = TheRayScene();
    int cone = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Vector3 eye = scene.eyes[cone % scene.eyes.size()];
        for (int ray = 0; ray < kConeRays; ++ray) {
            RaycastHit hit;
            hits +=
                Physics::Raycast(eye, RayScene::Direction(ray, cone), hit, kViewRadius, 1u << kObstacleLayer);
            benchmark::DoNotOptimize(hit);
        }
        cone = NextCone(cone);
    }
    RayCounters(state, hits);
}
BENCHMARK(BM_ViewRaySingle)->Unit(benchmark::kMicrosecond);

void BM_ViewRayBruteForceBaseline(benchmark::State& state) {
    RayScene& scene = TheRayScene();
    int cone = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Vector3 eye = scene.eyes[cone % scene.eyes.size()];
        for (int ray = 0; ray < kConeRays; ++ray) {
            float distance = 0.f;
            hits += scene.BruteForce(eye, RayScene::Direction(ray, cone), kViewRadius, distance);
            benchmark::DoNotOptimize(distance);
        }
        cone = NextCone(cone);
    }
    RayCounters(state, hits);
}
BENCHMARK(BM_ViewRayBruteForceBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
