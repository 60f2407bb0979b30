// The level checker over every shipped level, loading the heaviest level, and a headless frame of
// it, each beside the part of its work it cannot do without (the mesh builds, an empty frame).

#include "bench/common/ShippedLevels.h"
#include "content/LevelData.h"
#include "content/LevelDataCheck.h"
#include "content/LevelScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/NullRenderer.h"
#include "engine/view/ViewSystem.h"
#include "tools/levels/LevelCheckCommand.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace qs {
namespace {

// Baseline: reading every level and building its navigation mesh, which the checker needs.
void BM_ReadAndBuildAllLevels(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const auto files = bench::ShippedLevelFiles();
    for (auto _ : state) {
        for (const auto& file : files) {
            std::string error;
            auto level = ReadLevelFile(file, error);
            auto mesh = NavMesh::Build(LevelDataCheck::Geometry(*level), LevelDataCheck::Settings());
            benchmark::DoNotOptimize(mesh.get());
        }
    }
    state.counters["levels"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReadAndBuildAllLevels)->Unit(benchmark::kMillisecond);

// The checker over every level, as `--check-levels` runs it.
void BM_CheckAllLevels(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const auto files = bench::ShippedLevelFiles();
    size_t problems = 0;
    for (auto _ : state)
        for (const auto& file : files)
            problems += LevelCheckCommand::CheckFile(file).size();
    state.counters["levels"] = static_cast<double>(files.size());
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_CheckAllLevels)->Unit(benchmark::kMillisecond);

// Baseline: the heaviest level's navigation mesh alone.
void BM_BuildHeaviestMesh(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const LevelData level = bench::HeaviestShippedLevel();
    for (auto _ : state) {
        auto mesh = NavMesh::Build(LevelDataCheck::Geometry(level), LevelDataCheck::Settings());
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_BuildHeaviestMesh)->Unit(benchmark::kMillisecond);

// Building the heaviest level's scene, mesh and checks included, into a fresh engine.
void BM_LoadHeaviestLevel(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const LevelData level = bench::HeaviestShippedLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = CreateEngine();
        state.ResumeTiming();
        LevelScene scene = BuildLevelScene(*engine, level, "heaviest");
        benchmark::DoNotOptimize(scene.guards.data());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["guards"] = static_cast<double>(level.guards.size());
    state.counters["walls"] = static_cast<double>(level.walls.size());
}
BENCHMARK(BM_LoadHeaviestLevel)->Unit(benchmark::kMillisecond);

// A headless frame: every system of the game, the null renderer.
void RunFrames(benchmark::State& state, const LevelData* level) {
    Log::SetConsoleEnabled(false);
    auto engine = CreateEngine();
    NullRenderer renderer;
    engine->GetSystem<ViewSystem>()->SetRenderer(&renderer);
    if (level)
        BuildLevelScene(*engine, *level, "heaviest");
    // The guards under way on their patrols.
    for (int i = 0; i < 120; ++i)
        engine->Frame(1.f / 60.f);
    for (auto _ : state)
        engine->Frame(1.f / 60.f);
    engine->GetSystem<ViewSystem>()->SetRenderer(nullptr);
}

// Baseline: a headless frame with nothing in the scene.
void BM_HeadlessFrameEmpty(benchmark::State& state) {
    RunFrames(state, nullptr);
}
BENCHMARK(BM_HeadlessFrameEmpty)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrameHeaviestLevel(benchmark::State& state) {
    const LevelData level = bench::HeaviestShippedLevel();
    RunFrames(state, &level);
    state.counters["guards"] = static_cast<double>(level.guards.size());
}
BENCHMARK(BM_HeadlessFrameHeaviestLevel)->Unit(benchmark::kMicrosecond);

// One guard among as many walls as a level may hold (a 16 x 16 grid of pillars 5 apart): what a
// frame costs for its objects alone, with next to no guard work.
void BM_HeadlessFrameOneGuardManyWalls(benchmark::State& state) {
    LevelData level;
    level.name = "pillars";
    level.groundSize = {90.f, 90.f};
    constexpr int kSide = 16;
    static_assert(kSide * kSide == LevelLimits::kMaxWalls);
    for (int i = 0; i < kSide * kSide; ++i)
        level.walls.push_back({{-37.5f + 5.f * float(i % kSide), 1.f, -37.5f + 5.f * float(i / kSide)},
                               {0.8f, 2.f, 0.8f},
                               0.f});
    level.guards.push_back({{0.f, 0.f, 42.f}, 180.f, {}});
    level.playerStart = {0.f, 0.f, -42.f};
    RunFrames(state, &level);
    state.counters["walls"] = static_cast<double>(level.walls.size());
}
BENCHMARK(BM_HeadlessFrameOneGuardManyWalls)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
