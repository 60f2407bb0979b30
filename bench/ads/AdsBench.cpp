// One frame of the ad service with both networks idle: everything initialised and loaded, no
// ad on screen, nothing due. Compared in the same run with the same frame without the service.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdsHandler.h"
#include "sdk/ads/overlay/AdOverlay.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "tests/game/ads/AdTestDevice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace qs {
namespace {

// An engine frame with a few plain objects, with or without the ad service and its networks.
void Frame(benchmark::State& state, bool withAds) {
    Log::SetConsoleEnabled(false);
    FakeJavaBridge bridge;
    UseRoomyAdDevice(bridge);
    AdInventorySettings settings;
    for (auto& network : settings.units)
        for (auto& unit : network)
            unit.latency = 0.1f;
    auto ads = std::make_unique<SimulatedAds>(AdInventory(settings));
    {
        Engine engine;
        for (int i = 0; i < 20; ++i)
            engine.CreateGameObject("Object");
        if (withAds) {
            ads->Install(engine);
            AdOverlay::Create(engine, ads->simulator());
            engine.CreateGameObject("AdsHandler").AddComponent<AdsHandler>();
        }
        // Past start-up and every first load; the banners are made and hidden.
        engine.RunFrames(60 * 4);
        for (auto _ : state)
            engine.Frame(1.f / 60);
    }
    ReleaseAdDevice();
}

void BM_FrameWithoutAdService(benchmark::State& state) {
    Frame(state, false);
}
void BM_FrameWithIdleAdService(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_FrameWithoutAdService)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleAdService)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qs

BENCHMARK_MAIN();
