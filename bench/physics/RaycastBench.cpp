// A level-sized scene (30 walls over 18 x 30 units, 16 capsule guards) and random vision-length rays:
// our broadphase-walking exact ray against a brute-force exact loop and Bullet's own ray test.

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/QueryShape.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace qs {
namespace {

constexpr int kWallCount = 30;
constexpr int kCapsuleCount = 16;
constexpr int kRayCount = 4096;
constexpr float kRayLength = 10.f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.8f;

// The direction is stored at unit length, so a distance along it is in world units.
struct Ray {
    glm::vec3 origin;
    glm::vec3 dir;
};

// Holds the same walls and capsules three times: in the PhysicsWorld, as bare QueryShapes for the
// brute-force loop, and in a Bullet world. The constructor feeds all three from the same numbers,
// so any difference in answers comes from the ray test and not from the scene. A shape added to
// one must be added to the others.
struct Level {
    PhysicsWorld world;
    std::vector<QueryShape> shapes;
    std::vector<Ray> rays;
    std::vector<glm::vec3> probes;

    // Bullet's world keeps pointers to the three objects above it, so they must be declared before
    // it and in this order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld bulletWorld{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> bulletShapes;
    std::vector<std::unique_ptr<btCollisionObject>> bulletObjects;

    Level() {
        // The fixed seed gives the same scene and rays on every run with the same standard
        // library. All draws come from this one sequence, so adding or moving a call to uniform
        // changes everything drawn after it.
        std::mt19937 random(1234);
        auto uniform = [&](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(random);
        };
        // Bullet stores raw pointers to the object and its shape, and the two vectors own them.
        // Growing a vector moves only the unique_ptrs, so the addresses Bullet holds stay valid.
        auto addBullet = [&](std::unique_ptr<btCollisionShape> shape, glm::vec3 position,
                             glm::quat rotation) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setWorldTransform(ToBullet(position, rotation));
            bulletWorld.addCollisionObject(object.get());
            bulletShapes.push_back(std::move(shape));
            bulletObjects.push_back(std::move(object));
        };
        for (int i = 0; i < kWallCount; ++i) {
            ColliderDef def;
            // A wall is 1 to 6 long, 3 high and 0.3 thick. Centred at y 1.5, it stands on y 0.
            def.halfExtents = {uniform(0.5f, 3.f), 1.5f, 0.15f};
            const glm::vec3 position{uniform(-9.f, 9.f), 1.5f, uniform(-15.f, 15.f)};
            const glm::quat rotation = glm::angleAxis(uniform(0.f, 6.2832f), glm::vec3(0.f, 1.f, 0.f));
            world.CreateCollider(def, position, rotation);
            shapes.push_back(QueryShape::Make(ShapeType::Box, position, rotation, def.halfExtents));
            addBullet(std::make_unique<btBoxShape>(ToBullet(def.halfExtents)), position, rotation);
        }
        for (int i = 0; i < kCapsuleCount; ++i) {
            ColliderDef def;
            def.shape = ShapeType::Capsule;
            def.radius = kCapsuleRadius;
            def.height = kCapsuleHeight;
            def.layer = 1;
            // A centre at 0.9, half of the 1.8 height, puts the capsule's lower end on y 0.
            const glm::vec3 position{uniform(-9.f, 9.f), 0.9f, uniform(-15.f, 15.f)};
            const glm::quat rotation{1.f, 0.f, 0.f, 0.f};
            world.CreateCollider(def, position, rotation);
            // The height includes both round caps, while the query shape takes half of the
            // straight part: 0.9 - 0.4 = 0.5. Bullet wants the whole straight part, hence 2 * half
            // = 1.0 below.
            const float half = 0.5f * kCapsuleHeight - kCapsuleRadius;
            shapes.push_back(QueryShape::Make(ShapeType::Capsule, position, rotation,
                                              glm::vec3(kCapsuleRadius, half, 0.f)));
            addBullet(std::make_unique<btCapsuleShape>(kCapsuleRadius, 2.f * half), position, rotation);
        }
        bulletWorld.updateAabbs();
        // A running level steps every fixed frame, which lets the broadphase settle its trees.
        for (int i = 0; i < 10; ++i) {
            world.Step(0.02f);
        }
        for (int i = 0; i < kRayCount; ++i) {
            // Origins lie within the walls' height of 0 to 3 but are not kept clear of the shapes,
            // so some rays start inside one. StartsInside finds those later.
            const glm::vec3 origin{uniform(-9.f, 9.f), uniform(0.2f, 2.8f), uniform(-15.f, 15.f)};
            const float angle = uniform(0.f, 6.2832f);
            // The horizontal part has length 1 before normalizing, so a y of at most 0.1 keeps the
            // ray nearly level: over 10 units it climbs or drops by less than 1.
            const glm::vec3 dir =
                glm::normalize(glm::vec3(std::sin(angle), uniform(-0.1f, 0.1f), std::cos(angle)));
            rays.push_back({origin, dir});
            // One probe is made per ray, which is why BM_OverlapSphere can wrap its index with
            // kRayCount too.
            probes.push_back({uniform(-9.f, 9.f), 1.f, uniform(-15.f, 15.f)});
        }
    }

    // The reference: every shape tested exactly, keeping the closest.
    bool BruteForce(const Ray& ray, float& distance) const {
        bool found = false;
        // Each hit shortens the reach for the shapes after it: once something is hit at 6, the
        // next shape is tested only up to 6. The loop relies on RayQueryShape reporting nothing
        // beyond the reach it is given.
        float reach = kRayLength;
        for (const QueryShape& shape : shapes) {
            float t = 0.f;
            glm::vec3 normal;
            if (RayQueryShape(shape, ray.origin, ray.dir, reach, t, normal)) {
                reach = t;
                found = true;
            }
        }
        // On a miss this is the full kRayLength, so a caller must look at the returned bool before
        // using the distance.
        distance = reach;
        return found;
    }

    bool StartsInside(const Ray& ray) const {
        for (const QueryShape& shape : shapes) {
            // A sphere of radius 0 turns the overlap test into a point test.
            if (SphereOverlapsQueryShape(shape, ray.origin, 0.f)) {
                return true;
            }
        }
        return false;
    }

    bool BulletRay(const Ray& ray, float& distance) {
        const btVector3 from = ToBullet(ray.origin);
        // Bullet takes end points and reports the hit as a fraction of the way between them, so
        // 0.35 becomes a distance of 3.5. On a miss the fraction stays 1 and the distance is 10,
        // as in BruteForce.
        const btVector3 to = ToBullet(ray.origin + ray.dir * kRayLength);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        bulletWorld.rayTest(from, to, callback);
        distance = callback.m_closestHitFraction * kRayLength;
        return callback.hasHit();
    }
};

Level& TheLevel() {
    // Built on the first call, before that benchmark's timed loop, and shared by all later ones.
    // It is never deleted, so no world is torn down at exit.
    static Level* level = [] {
        Log::SetConsoleEnabled(false);
        return new Level();
    }();
    return *level;
}

void BM_RaycastWorld(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ % kRayCount];
        RayHit hit;
        // The bool result adds 0 or 1, so hitRate below is the share of casts that hit something.
        hits += level.world.Raycast(ray.origin, ray.dir, kRayLength, kAllLayers, &hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_RaycastWorld);

void BM_RaycastAnyWorld(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    for (auto _ : state) {
        const Ray& ray = level.rays[i++ % kRayCount];
        benchmark::DoNotOptimize(level.world.RaycastAny(ray.origin, ray.dir, kRayLength, kAllLayers));
    }
}
BENCHMARK(BM_RaycastAnyWorld);

void BM_RaycastBruteForce(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    for (auto _ : state) {
        float distance = 0.f;
        benchmark::DoNotOptimize(level.BruteForce(level.rays[i++ % kRayCount], distance));
        benchmark::DoNotOptimize(distance);
    }
}
BENCHMARK(BM_RaycastBruteForce);

// The timed loop comes first and the accuracy check after it, so the check adds nothing to the
// reported time. It goes once through all the rays, however many iterations were timed.
void BM_RaycastBullet(benchmark::State& state) {
    Level& level = TheLevel();
    size_t i = 0;
    for (auto _ : state) {
        float distance = 0.f;
        benchmark::DoNotOptimize(level.BulletRay(level.rays[i++ % kRayCount], distance));
        benchmark::DoNotOptimize(distance);
    }
    // How far Bullet's answer strays from the exact one over the same rays.
    float worst = 0.f;
    int disagreements = 0;
    int offByOverMillimetre = 0;
    for (const Ray& ray : level.rays) {
        // Bullet and we disagree by design about rays that start inside a shape; compare the rest.
        if (level.StartsInside(ray)) {
            continue;
        }
        float exact = 0.f;
        float bullet = 0.f;
        const bool exactHit = level.BruteForce(ray, exact);
        const bool bulletHit = level.BulletRay(ray, bullet);
        disagreements += exactHit != bulletHit;
        // Distances are compared only when both sides hit. A miss reports 10, which against a real
        // hit at 3 would count as an error of 7; such cases go to hitMismatch instead.
        if (exactHit && bulletHit) {
            worst = std::max(worst, std::fabs(exact - bullet));
            offByOverMillimetre += std::fabs(exact - bullet) > 1e-3f;
        }
    }
    state.counters["maxError"] = worst;
    state.counters["offBy1mm"] = offByOverMillimetre;
    state.counters["hitMismatch"] = disagreements;
}
BENCHMARK(BM_RaycastBullet);

void BM_OverlapSphere(benchmark::State& state) {
    Level& level = TheLevel();
    // The arguments are in half units, since benchmark arguments are whole numbers: 1, 4 and 12
    // give radii of 0.5, 2 and 6.
    const float radius = static_cast<float>(state.range(0)) * 0.5f;
    // Kept outside the loop so that its memory can be reused from query to query.
    std::vector<ColliderId> out;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        level.world.OverlapSphere(level.probes[i++ % kRayCount], radius, kAllLayers, out);
        found += static_cast<int64_t>(out.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}
BENCHMARK(BM_OverlapSphere)->Arg(1)->Arg(4)->Arg(12);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
