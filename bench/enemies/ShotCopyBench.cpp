// One shot's bullet as the level makes it (mesh, renderer, trail, bullet): copied from its template,
// removed, and the frame that removes it, with an otherwise empty scene. The copy is used again when the
// template's components are all reusable; the baseline is the same template with one component that is
// not, so every shot is a new copy. Counted: heap allocations per shot.

#include "bench/enemies/CountingAllocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/view/Mesh.h"
#include "engine/view/MeshFilter.h"
#include "engine/view/MeshRenderer.h"
#include "engine/view/TrailRenderer.h"
#include "game/enemies/Bullet.h"

#include <benchmark/benchmark.h>

namespace qs {
namespace {

// Holds nothing, and is not marked reusable.
class ShotTag : public Behaviour<ShotTag> {
    QS_COMPONENT(ShotTag)
};

void ShotCopies(benchmark::State& state, bool reusable) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    auto& bullet = engine.CreateGameObject("Bullet");
    bullet.SetActive(false);
    bullet.AddComponent<MeshFilter>().mesh = std::make_shared<MeshData>();
    bullet.AddComponent<MeshRenderer>();
    auto& trail = bullet.AddComponent<TrailRenderer>();
    bullet.AddComponent<Bullet>().trail = &trail;
    if (!reusable)
        bullet.AddComponent<ShotTag>();
    auto& muzzle = engine.CreateGameObject("Muzzle");
    auto shot = [&] {
        GameObject& copy = engine.Instantiate(bullet, {0.f, 1.f, 0.f}, Math::Identity());
        copy.GetComponent<Bullet>()->BulletInit(&muzzle.transform());
        engine.Destroy(copy);
        engine.Frame(1.f / 60.f);
    };
    for (int i = 0; i < 100; ++i)
        shot();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        shot();
    state.counters["allocs_per_shot"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_ShotCopyNewEachTimeBaseline(benchmark::State& state) {
    ShotCopies(state, false);
}
BENCHMARK(BM_ShotCopyNewEachTimeBaseline);

void BM_ShotCopyUsedAgain(benchmark::State& state) {
    ShotCopies(state, true);
}
BENCHMARK(BM_ShotCopyUsedAgain);

} // namespace
} // namespace qs
