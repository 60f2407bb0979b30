// The level-sized scene of the world benchmark (30 walls, 16 capsule guards) built from components:
// closest-hit rays through Physics::Raycast against the same rays on the world underneath, so the
// component layer's overhead shows, and the cost of a ray that follows a moved guard.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace qs {
namespace {

constexpr int kWallCount = 30;
constexpr int kCapsuleCount = 16;
constexpr int kRayCount = 4096;
constexpr float kRayLength = 10.f;

// The direction has unit length, so the ray length passed to the casts is a distance in world
// units.
struct BenchRay {
    Vector3 origin;
    Vector3 direction;
};

// The engine is declared first because the physics system is added to it while the members are
// initialised, before the constructor body creates any collider. The guard pointers refer to
// transforms inside that engine.
struct Scene {
    Engine engine;
    PhysicsSystem& physics = engine.AddSystem<PhysicsSystem>(engine);
    std::vector<BenchRay> rays;
    std::vector<Transform*> guards;

    Scene() {
        // The fixed seed repeats the same walls, guards and rays in each run. They all draw from
        // this one sequence, so an extra draw anywhere shifts everything after it.
        std::mt19937 random(1234);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        for (int i = 0; i < kWallCount; ++i) {
            GameObject& wall = engine.CreateGameObject("wall");
            wall.transform().SetPosition({uniform(-9.f, 9.f), 1.5f, uniform(-15.f, 15.f)});
            wall.transform().SetRotation(Math::Euler(0.f, uniform(0.f, 360.f), 0.f));
            // The drawn value is half a length, giving walls 1 to 6 long. With a height of 3 and a
            // centre at 1.5 they reach from y = 0 to 3, which covers every ray origin.
            wall.AddComponent<BoxCollider>().size = {2.f * uniform(0.5f, 3.f), 3.f, 0.3f};
        }
        for (int i = 0; i < kCapsuleCount; ++i) {
            GameObject& guard = engine.CreateGameObject("guard");
            guard.SetLayer(1);
            guard.transform().SetPosition({uniform(-9.f, 9.f), 0.9f, uniform(-15.f, 15.f)});
            auto& capsule = guard.AddComponent<CapsuleCollider>();
            capsule.radius = 0.4f;
            capsule.height = 1.8f;
            guards.push_back(&guard.transform());
        }
        // A running level has stepped many fixed frames, which lets the broadphase settle its trees.
        engine.RunFrames(12);
        // Rays are made ahead of time to keep random numbers and trigonometry out of the timed
        // loops. The slope of at most 0.1 keeps them nearly level: over 10 units a ray rises or
        // falls by less than 1.
        for (int i = 0; i < kRayCount; ++i) {
            const Vector3 origin{uniform(-9.f, 9.f), uniform(0.2f, 2.8f), uniform(-15.f, 15.f)};
            const float angle = uniform(0.f, 6.2832f);
            rays.push_back(
                {origin, glm::normalize(Vector3(std::sin(angle), uniform(-0.1f, 0.1f), std::cos(angle)))});
        }
    }
};

// Built on first use and shared by the benchmarks, so its set-up is paid once. It is never
// deleted, and the engine's destructor does not run at exit. BM_RaycastComponentsAfterMove changes
// the guards' positions in it and is registered last, so in registration order the other two see
// them where the constructor put them.
Scene& TheScene() {
    static Scene* scene = [] {
        Log::SetConsoleEnabled(false);
        return new Scene();
    }();
    return *scene;
}

void BM_RaycastComponents(benchmark::State& state) {
    Scene& scene = TheScene();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        // The index wraps after 4096 rays and starts from 0 in each run, so this loop and the one
        // on the world cast the same rays in the same order.
        const BenchRay& ray = scene.rays[i++ % kRayCount];
        RaycastHit hit;
        hits += Physics::Raycast(ray.origin, ray.direction, hit, kRayLength);
        benchmark::DoNotOptimize(hit);
    }
    // The share of rays that hit something. Comparing it with the other row's rate shows whether
    // both did similar work; partial passes over the rays can make them differ slightly.
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_RaycastComponents);

void BM_RaycastWorldUnderComponents(benchmark::State& state) {
    Scene& scene = TheScene();
    PhysicsWorld& world = scene.physics.world();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const BenchRay& ray = scene.rays[i++ % kRayCount];
        RayHit hit;
        // Asks the world directly, with all layers given explicitly so that guards on layer 1
        // count as well as the walls.
        hits += world.Raycast(ray.origin, ray.direction, kRayLength, kAllLayers, &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_RaycastWorldUnderComponents);

// Worst case: a transform changes before every ray, so every ray first re-syncs all 46 colliders.
void BM_RaycastComponentsAfterMove(benchmark::State& state) {
    Scene& scene = TheScene();
    size_t i = 0;
    for (auto _ : state) {
        // The guard, its offset and the ray all use the same i, which goes up only when the ray is
        // picked: i = 17 moves guard 1 by 0.01 and then casts ray 17.
        Transform& guard = *scene.guards[i % kCapsuleCount];
        guard.SetPosition(guard.position() + Vector3(i % 2 ? 0.01f : -0.01f, 0.f, 0.f));
        const BenchRay& ray = scene.rays[i++ % kRayCount];
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(ray.origin, ray.direction, hit, kRayLength));
    }
}
BENCHMARK(BM_RaycastComponentsAfterMove);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
