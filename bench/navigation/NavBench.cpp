#include "bench/common/BenchLevels.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavCrowd.h"
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

namespace qs {
namespace {

using bench::ThirtyWallLevel;

std::unique_ptr<NavMesh> BuildLevel() {
    Log::SetConsoleEnabled(false);
    return NavMesh::Build(ThirtyWallLevel(), NavBuildSettings{});
}

void BM_BuildMesh(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const NavGeometry geometry = ThirtyWallLevel();
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(geometry, NavBuildSettings{});
        polygons = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

// The largest ground a level may have, 60 x 80, with 48 walls of mixed length and yaw.
void BM_BuildMeshLargest(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    NavGeometry geometry;
    geometry.groundSize = {60.f, 80.f};
    for (int i = 0; i < 48; ++i) {
        NavBox wall;
        wall.center = {-25.f + (i % 6) * 10.f, 1.5f, -35.f + (i / 6) * 10.f};
        wall.size = {2.f + (i % 4) * 2.f, 3.f, 0.5f};
        wall.yawDegrees = (i % 6) * 30.f;
        geometry.obstacles.push_back(wall);
    }
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(geometry, NavBuildSettings{});
        polygons = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildMeshLargest)->Unit(benchmark::kMillisecond);

// A dragged finger: the destination moves a few centimetres a frame.
void BM_RetargetDrag(benchmark::State& state) {
    const auto mesh = BuildLevel();
    NavCrowd crowd(*mesh);
    const NavAgentId id = crowd.AddAgent({-8.f, 0.f, -14.f}, 0.f, NavAgentParams{});
    glm::vec3 target{8.f, 0.f, 14.f};
    crowd.SetDestination(id, target);
    float step = 0.05f;
    for (auto _ : state) {
        target.x += step;
        if (target.x > 8.5f || target.x < 6.5f)
            step = -step;
        benchmark::DoNotOptimize(crowd.SetDestination(id, target));
    }
}
BENCHMARK(BM_RetargetDrag)->Unit(benchmark::kMicrosecond);

// A shipped level's layout (the pillars of level 19, the busiest mesh we ship): twelve pillars in a grid
// and a block across the far end, as the game builds it (walls sunk 0.1 into the ground).
NavGeometry PillarLevel() {
    NavGeometry geometry;
    geometry.groundSize = {18.f, 30.f};
    for (int i = 0; i < 12; ++i)
        geometry.obstacles.push_back(
            {{-5.f + (i % 3) * 5.f, 0.9f, -6.f + (i / 3) * 5.f}, {1.5f, 2.2f, 1.5f}, 45.f});
    geometry.obstacles.push_back({{0.f, 0.9f, 13.3f}, {18.f, 2.2f, 3.4f}, 0.f});
    return geometry;
}

struct Crossing {
    glm::vec3 from;
    glm::vec3 targets[2];
};
// From near one end to either corner of the other, round walls on the way.
constexpr Crossing kThirtyWallCrossing{{-8.f, 0.f, -14.f}, {{8.f, 0.f, 14.f}, {-8.f, 0.f, 14.f}}};
constexpr Crossing kPillarCrossing{{0.f, 0.f, -13.f}, {{0.f, 0.f, 11.f}, {-7.f, 0.f, 11.f}}};

// A tap on the far side of the level: a full path plan across it, alternating between two targets.
void Retarget(benchmark::State& state, const NavMesh& mesh, const Crossing& crossing) {
    NavCrowd crowd(mesh);
    const NavAgentId id = crowd.AddAgent(crossing.from, 0.f, NavAgentParams{});
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crowd.SetDestination(id, crossing.targets[i]));
        i ^= 1;
    }
}

// The baseline for the re-plan rows: one plain Detour plan from the same start to the same two targets
// on the same mesh: the nearest polygons, dtNavMeshQuery::findPath, then findStraightPath.
void PlainDetourPlan(benchmark::State& state, const NavMesh& mesh, const Crossing& crossing) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusFailed(query->init(mesh.detourMesh(), 8192))) {
        state.SkipWithError("query set-up failed");
        dtFreeNavMeshQuery(query);
        return;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(1);
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef polys[256];
    float corners[NavMesh::kMaxCorners * 3];
    int i = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float start[3];
        float end[3];
        query->findNearestPoly(&crossing.from.x, extents, &filter, &startRef, start);
        query->findNearestPoly(&crossing.targets[i].x, extents, &filter, &endRef, end);
        int polyCount = 0;
        query->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, 256);
        int cornerCount = 0;
        query->findStraightPath(start, end, polys, polyCount, corners, nullptr, nullptr, &cornerCount,
                                NavMesh::kMaxCorners);
        benchmark::DoNotOptimize(cornerCount);
        i ^= 1;
    }
    dtFreeNavMeshQuery(query);
}

void BM_RetargetAcrossLevel(benchmark::State& state) {
    Retarget(state, *BuildLevel(), kThirtyWallCrossing);
}
BENCHMARK(BM_RetargetAcrossLevel)->Unit(benchmark::kMicrosecond);

void BM_PlainDetourAcrossLevel(benchmark::State& state) {
    PlainDetourPlan(state, *BuildLevel(), kThirtyWallCrossing);
}
BENCHMARK(BM_PlainDetourAcrossLevel)->Unit(benchmark::kMicrosecond);

// A plan this size still takes Detour's any-angle searches as second opinions.
void BM_RetargetAcrossPillars(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Retarget(state, *NavMesh::Build(PillarLevel(), NavBuildSettings{}), kPillarCrossing);
}
BENCHMARK(BM_RetargetAcrossPillars)->Unit(benchmark::kMicrosecond);

void BM_PlainDetourAcrossPillars(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    PlainDetourPlan(state, *NavMesh::Build(PillarLevel(), NavBuildSettings{}), kPillarCrossing);
}
BENCHMARK(BM_PlainDetourAcrossPillars)->Unit(benchmark::kMicrosecond);

// Twelve guards patrolling plus a player and three more walkers, all heading across the level.
void BM_CrowdUpdate16(benchmark::State& state) {
    const auto mesh = BuildLevel();
    NavCrowd crowd(*mesh);
    std::vector<NavAgentId> agents;
    for (int i = 0; i < 16; ++i) {
        const glm::vec3 start{-8.f + (i % 4) * 5.3f, 0.f, -14.5f + (i / 4) * 0.9f};
        agents.push_back(crowd.AddAgent(start, 0.f, NavAgentParams{}));
    }
    auto sendAll = [&] {
        for (size_t i = 0; i < agents.size(); ++i) {
            const glm::vec3 goal{8.f - (i % 4) * 5.3f, 0.f, 14.5f - (i / 4) * 0.9f};
            crowd.SetDestination(agents[i], crowd.position(agents[i]).z < 0.f ? goal : -goal);
        }
    };
    sendAll();
    int frame = 0;
    for (auto _ : state) {
        crowd.Update(1.f / 60.f);
        if (++frame % 600 == 0) {
            state.PauseTiming();
            sendAll();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CrowdUpdate16)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
