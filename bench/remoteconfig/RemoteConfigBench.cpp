// The cost of reading a remote settings answer: the checked parse of the nine-key payload, the
// parse with the nine typed reads the game makes, and a plain JSON parse of the same text as the
// baseline.

#include "engine/core/Log.h"
#include "sdk/remoteconfig/RemoteConfigPayload.h"
#include "sdk/remoteconfig/RuntimeConfig.h"

#include <benchmark/benchmark.h>

namespace {

const std::string kPayload = R"({
    "EnableAllAds": true,
    "AppOpen": false,
    "AdsPriority_Reward": 2,
    "AdsPriority_Interstitial": 1,
    "AdsPriority_MREC": 2,
    "AdsPriority_Banner": 4,
    "Collapsible_Banner": true,
    "EnableTestIDS": false,
    "useInternetCheck": true
})";

void BM_PlainJsonParse9Keys(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(kPayload));
}
BENCHMARK(BM_PlainJsonParse9Keys);

void BM_RemotePayloadParse9Keys(benchmark::State& state) {
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(qs::ParseRemoteConfigPayload(kPayload, error));
}
BENCHMARK(BM_RemotePayloadParse9Keys);

void BM_RemotePayloadParseAndRead9Keys(benchmark::State& state) {
    qs::Log::SetConsoleEnabled(false);
    std::string error;
    qs::RuntimeConfig config;
    for (auto _ : state) {
        config.Set(*qs::ParseRemoteConfigPayload(kPayload, error), "bench");
        int sum = config.GetBool("EnableAllAds", true) + config.GetBool("AppOpen", true) +
                  config.GetInt("AdsPriority_Reward", 1) + config.GetInt("AdsPriority_Interstitial", 1) +
                  config.GetInt("AdsPriority_MREC", 1) + config.GetInt("AdsPriority_Banner", 1) +
                  config.GetBool("Collapsible_Banner", false) + config.GetBool("EnableTestIDS", false) +
                  config.GetBool("useInternetCheck", true);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RemotePayloadParseAndRead9Keys);

} // namespace

BENCHMARK_MAIN();
