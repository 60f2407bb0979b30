#include "bench/common/BenchLevels.h"
#include "bench/enemies/LevelFrameScene.h"
#include "bench/enemies/PerGuardRatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RayFan.h"
#include "engine/physics/internal/QueryShape.h"
#include "engine/storage/KeyValueStore.h"

#include "engine/platform/EngineSetup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qs {

namespace {

using namespace bench;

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

int main(int argc, char** argv) {
    return qs::bench::RunBenchmarksWithPerGuardRatio(argc, argv);
}
