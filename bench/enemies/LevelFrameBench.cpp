// Whole headless frames of the thirty-wall level with its guards hunting, and how a frame grows with the
// number of guards: packed around one player (the crowd gets denser), or spread over copies of the
// level side by side, 15 guards and a player in each (every guard's surroundings stay the same).

#include "bench/common/BenchLevels.h"
#include "bench/enemies/LevelFrameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/Prefs.h"
#include "game/level/InGameManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

using namespace bench;

constexpr int kGuardsPerBlock = 15;
constexpr float kRingRadius = 4.f;
// A minute of play: long enough for guards that start behind a wall to find their player.
constexpr int kSettleFrames = 3600;

// Where guard i of the 15 of one block stands: three columns 5.25 apart, five rows 5 apart.
Vector3 BlockGuardPosition(int i) {
    return {-5.25f + static_cast<float>(i % 3) * 5.25f, 0.f, -10.f + static_cast<float>(i / 3) * 5.f};
}

// A whole frame of the level: guards with 91-ray cones on their agents, one player, the level manager
// and 30 walls. The level manager alerts every guard at each shot, so they all hunt the player and
// pack around it: the more guards, the more crowded. 15 stand as in a block; more stand in rows of
// ten 1.6 apart, the rows 3 apart (closer for more than 100, so that all start on the ground).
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
    Player& player = AddPlayer(engine, {1.75f, 1.f, 0.f});
    const ShotPrototypes prototypes = AddShotPrototypes(engine);
    player.BloodSplat = prototypes.splat;
    auto& manager = engine.CreateGameObject("InGameManager").AddComponent<InGameManager>();
    manager.PlayerPos = &player.transform();
    const int rows = (guards + 9) / 10;
    const float rowStep = rows > 10 ? 27.f / static_cast<float>(rows - 1) : 3.f;
    for (int i = 0; i < guards; ++i) {
        const Vector3 position = guards <= kGuardsPerBlock
                                     ? BlockGuardPosition(i)
                                     : Vector3{-7.2f + static_cast<float>(i % 10) * 1.6f, 0.f,
                                               -13.5f + static_cast<float>(i / 10) * rowStep};
        auto& ai = AddGuard(engine, i, position, static_cast<float>(i) * 47.f, *prototypes.bullet);
        manager.enemies.emplace_back(&ai);
    }
    engine.EndBatch();
    MeasureLevelFrames(state, engine, {&player}, guards, 600);
    Services::Current().Provide<KeyValueStore>(nullptr);
}
// The crowd's caps: at most 128 agents in all.
BENCHMARK(BM_LevelFrame)->Arg(15)->Arg(30)->Arg(60)->Arg(100)->Arg(120)->Unit(benchmark::kMicrosecond);

// The same frame over copies of the level side by side (1, 2, 4 and 8 blocks), each with a player in
// the middle and 15 guards around it: every block holds one level's worth of hunt. There is no level
// manager to alert everybody towards one player; a guard hunts the player it sees. The guards start on
// a ring around their player, facing it, and after a minute of play nearly all of them are at it. The
// walls between blocks keep each block's guards and sight to themselves, and one more block at either
// end, with its walls but nobody in it, gives the outer blocks the neighbours the inner ones have (a
// patrol point picked across a wall leads a guard to it in every block alike). A fixed number of frames
// is timed, so every row measures the same stretch of the hunt. The smallest row is the baseline.
void BM_LevelFrameSpread(benchmark::State& state) {
    const int guards = static_cast<int>(state.range(0));
    const int peopled = std::max(guards / kGuardsPerBlock, 1);
    const int blocks = peopled + 2;
    Log::SetConsoleEnabled(false);
    KeyValueStore store;
    auto made = CreateEngine({.seed = 11, .systems = kSystemPhysics | kSystemNavigation, .store = &store});
    Engine& engine = *made;
    auto& nav = *engine.GetSystem<NavMeshSystem>();
    const NavGeometry geometry = ThirtyWallBlocks(blocks);
    nav.Build(geometry, NavBuildSettings{});

    engine.BeginBatch();
    BuildColliders(engine, geometry);
    std::vector<Player*> players;
    for (int b = 1; b <= peopled; ++b)
        players.push_back(&AddPlayer(engine, {ThirtyWallBlockX(b, blocks) + 1.75f, 1.f, 0.f}));
    const ShotPrototypes prototypes = AddShotPrototypes(engine);
    for (Player* player : players)
        player->BloodSplat = prototypes.splat;
    for (int i = 0; i < peopled * kGuardsPerBlock; ++i) {
        const int block = 1 + i / kGuardsPerBlock;
        const float bearing = static_cast<float>(i % kGuardsPerBlock) * (360.f / kGuardsPerBlock);
        const Vector3 player{ThirtyWallBlockX(block, blocks) + 1.75f, 0.f, 0.f};
        const Vector3 position =
            player + kRingRadius * Vector3{std::sin(bearing * kDeg2Rad), 0.f, std::cos(bearing * kDeg2Rad)};
        AddGuard(engine, i, position, bearing + 180.f, *prototypes.bullet);
    }
    engine.EndBatch();
    MeasureLevelFrames(state, engine, players, peopled * kGuardsPerBlock, kSettleFrames);
    Services::Current().Provide<KeyValueStore>(nullptr);
}
BENCHMARK(BM_LevelFrameSpread)
    ->Arg(15)
    ->Arg(30)
    ->Arg(60)
    ->Arg(120)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs
