// One engine frame with many idle objects, and the delayed-call and routine paths.

#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace qs {
namespace {

// Each benchmark fills a fresh Engine with as many objects as its argument asks for, then times
// only engine.Frame, as the setup stays outside the timing loop.
class Idle : public Behaviour<Idle> {
    QS_COMPONENT(Idle)
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

// Overrides no Update, so it adds a component without per-frame code of its own beside the
// counting Idle.
class Plain : public Behaviour<Plain> {
    QS_COMPONENT(Plain)
};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = engine.CreateGameObject("o");
        o.AddComponent<Idle>();
        o.AddComponent<Plain>();
    }
    // One untimed frame first, so work done only on the new objects' first frame stays out of the
    // figures.
    engine.Frame(1.f / 60);
    for (auto _ : state)
        engine.Frame(1.f / 60);
    // An item is one object in one frame, not one component: 1000 per iteration, though 2000
    // components exist.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

class Waiter : public Behaviour<Waiter> {
    QS_COMPONENT(Waiter)
public:
    // Never finishes: it suspends once per turn of the loop, so the number of live routines stays
    // the same through the run.
    Routine Loop() {
        for (;;)
            co_await NextFrame();
    }
};

void BM_FrameWithRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto& w = engine.CreateGameObject("w").AddComponent<Waiter>();
        w.StartCoroutine(w.Loop());
    }
    for (auto _ : state)
        engine.Frame(1.f / 60);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
