#include "bench/enemies/LevelFrameScene.h"

#include "bench/enemies/CountingAllocator.h"
#include "bench/enemies/LatestSplats.h"
#include "content/GuardDef.h"
#include "content/PlayerDef.h"
#include "engine/physics/Collider.h"
#include "engine/view/SpriteRenderer.h"
#include "engine/view/TrailRenderer.h"

#include <algorithm>
#include <chrono>

namespace qs::bench {

namespace {

// Works on its own copy, because nth_element reorders what it is given and the stored repetitions
// are read again later. For an even count it returns the upper of the two middle values: {1, 2, 3,
// 4} gives index 2, which is 3. The list must not be empty.
double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

} // namespace

void BuildColliders(Engine& engine, const NavGeometry& geometry) {
    auto& ground = engine.CreateGameObject("Ground");
    // The box is 1 thick, so a centre at -0.5 puts its top face at y = 0, the height that objects
    // stand on.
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
    // The masks hold one bit per layer, not layer numbers: layer 9 becomes 1 << 9 = 512. They must
    // agree with the layers set in AddPlayer and BuildColliders, or the cone finds no player or
    // sees through walls.
    fov.targetMask = 1u << kPlayerLayer;
    fov.obstacleMask = 1u << kObstacleLayer;
    auto& view = engine.CreateGameObject(owner.name() + " View");
    view.transform().SetParent(&owner.transform(), false);
    fov.viewMeshFilter = &view.AddComponent<MeshFilter>();
    return fov;
}

ShotPrototypes AddShotPrototypes(Engine& engine) {
    auto& bulletPrototype = engine.CreateGameObject("Bullet");
    bulletPrototype.SetActive(false);
    auto& bullet = bulletPrototype.AddComponent<Bullet>();
    bullet.trail = &bulletPrototype.AddComponent<TrailRenderer>();
    // Every hit leaves a splat, as in the game.
    auto& splatPrototype = engine.CreateGameObject("BloodSplat");
    splatPrototype.SetActive(false);
    splatPrototype.AddComponent<SpriteRenderer>().decal = DecalShape::Splat;
    // Both pointers refer to objects made in the given engine, so they are of use only while it
    // keeps them. The splat is not tied to the bullet here; that is left to the caller.
    return {&bullet, &splatPrototype};
}

Player& AddPlayer(Engine& engine, Vector3 position) {
    PlayerDef def;
    def.position = position;
    def.walks = false;
    return BuildPlayer(engine, def);
}

EnemyAI& AddGuard(Engine& engine, int index, Vector3 position, float yawDegrees, Bullet& bullet) {
    GuardDef def;
    def.name = "Guard" + std::to_string(index);
    def.position = position;
    def.yaw = yawDegrees;
    def.tuning = {{"viewRadius", 10.f},
                  {"viewAngle", 90.f},
                  {"meshResolution", 1.f},
                  {"edgeResolveIterations", 4.f},
                  {"edgeDstThreshold", 0.5f}};
    // No capsule: the rows measure the cones and the hunt, and a crowd packed round the player would
    // die at its touch.
    def.body = false;
    def.eyeHeight = 1.f;
    def.bullet = &bullet;
    return BuildGuard(engine, def);
}

void MeasureLevelFrames(benchmark::State& state, Engine& engine,
                        const std::vector<Player*>& players, int guards, int warmUpFrames) {
    const int playerCount = static_cast<int>(players.size());
    // Far more health than a frame of shots can take, restored after every frame, so nobody dies (a
    // dead player leaves the level and then nobody shoots) and each 10 lost is a shot.
    constexpr int kUndyingHealth = 1'000'000;
    auto restore = [&] {
        int lost = 0;
        for (Player* player : players) {
            lost += kUndyingHealth - player->Health;
            player->Health = kUndyingHealth;
        }
        KeepLatestSplats(engine, playerCount);
        return lost / 10;
    };
    restore();
    for (int frame = 0; frame < warmUpFrames; ++frame) {
        engine.Frame(1.f / 60.f);
        restore();
    }

    std::vector<double> frameMicros;
    frameMicros.reserve(1 << 16);
    const uint64_t allocationsBefore = AllocationCount();
    int64_t framesAllocating = 0;
    int64_t shots = 0;
    int64_t quietFrames = 0;
    uint64_t quietAllocations = 0;
    for (auto _ : state) {
        const uint64_t frameAllocations = AllocationCount();
        auto begin = std::chrono::steady_clock::now();
        engine.Frame(1.f / 60.f);
        auto end = std::chrono::steady_clock::now();
        framesAllocating += AllocationCount() != frameAllocations;
        frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        state.PauseTiming();
        // Counted before the splats are cleared away, which is the benchmark's work, not the frame's.
        const uint64_t madeInFrame = AllocationCount() - frameAllocations;
        const int frameShots = restore();
        shots += frameShots;
        if (frameShots == 0) {
            ++quietFrames;
            quietAllocations += madeInFrame;
        }
        state.ResumeTiming();
    }
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    const double frames = static_cast<double>(state.iterations());
    const double median = Median(std::move(frameMicros));
    const double usPerGuard = median / guards;
    state.counters["median_us"] = median;
    state.counters["us_per_guard"] = usPerGuard;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating) / frames;
    state.counters["shots_per_frame"] = static_cast<double>(shots) / frames;
    // Frames in which nobody fired: what is left once the shots allocate nothing.
    state.counters["allocs_per_quiet_frame"] =
        static_cast<double>(quietAllocations) / static_cast<double>(std::max<int64_t>(quietFrames, 1));

    // Filled in by the reporter once every row of the series has run (PerGuardRatioReporter.h).
    state.counters["per_guard_ratio"] = 0.0;
}

} // namespace qs::bench
