// A headless frame of the heaviest shipped level as the game builds it: content's scene with every
// system and the null renderer. The guards are kept hunting a player who never dies, so frames have
// shots (bullets with their trails, muzzle sparks, the gunshot sound) and hits on the player (a blood
// splat each). The baseline is the same level's frame with the player out of reach and nobody hunting.
// Counted: heap allocations per frame once warmed up, and shots and hits per frame.

#include "bench/common/BenchLevels.h"
#include "bench/common/ShippedLevels.h"
#include "bench/enemies/CountingAllocator.h"
#include "bench/enemies/LatestSplats.h"
#include "content/LevelData.h"
#include "content/LevelScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineSetup.h"
#include "engine/render/NullRenderer.h"
#include "engine/view/ViewSystem.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/player/Player.h"
#include "tools/levels/LevelCheckCommand.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace qs {
namespace {

void GameLevelFrame(benchmark::State& state, bool hunting) {
    Log::SetConsoleEnabled(false);
    const LevelData level = bench::HeaviestShippedLevel();
    auto engine = CreateEngine({.seed = 5});
    NullRenderer renderer;
    engine->GetSystem<ViewSystem>()->SetRenderer(&renderer);
    engine->BeginBatch();
    LevelScene scene = BuildLevelScene(*engine, level, "heaviest");
    engine->EndBatch();
    Player& player = *scene.player;
    constexpr int kUndyingHealth = 1'000'000;
    player.Health = kUndyingHealth;
    if (!hunting) {
        // Far off the ground, where no cone reaches and no guard goes.
        player.gameObject().SetActive(false);
    }
    auto frame = [&] {
        if (hunting)
            scene.manager->ActiveEnemies();
        engine->Frame(1.f / 60.f);
    };
    auto afterFrame = [&] {
        player.Health = kUndyingHealth;
        KeepLatestSplats(*engine);
    };
    // Warm-up: the guards close in and shoot; every store, list and pool reaches the size it keeps.
    for (int i = 0; i < 900; ++i) {
        frame();
        afterFrame();
    }

    uint64_t allocations = 0;
    int64_t hits = 0;
    int64_t framesAllocating = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        frame();
        const uint64_t made = bench::AllocationCount() - before;
        state.PauseTiming();
        allocations += made;
        framesAllocating += made != 0;
        hits += (kUndyingHealth - player.Health) / 10;
        afterFrame();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating) / frames;
    // Each hit is one shot that struck; shots always strike the player they are aimed at.
    state.counters["hits_per_frame"] = static_cast<double>(hits) / frames;
    state.counters["guards"] = static_cast<double>(scene.guards.size());
    engine->GetSystem<ViewSystem>()->SetRenderer(nullptr);
}

void BM_GameLevelFrameQuietBaseline(benchmark::State& state) {
    GameLevelFrame(state, false);
}
BENCHMARK(BM_GameLevelFrameQuietBaseline)->Unit(benchmark::kMicrosecond);

void BM_GameLevelFrameUnderFire(benchmark::State& state) {
    GameLevelFrame(state, true);
}
BENCHMARK(BM_GameLevelFrameUnderFire)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs
