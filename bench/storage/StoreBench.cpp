/*
 * Times a single write and a single read on a key-value store kept in a file under the temporary
 * directory. A fixture opens and fills the store before the timed loop starts, so the loop
 * measures just the one call, and deletes the directory when the benchmark function returns.
 */
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class BenchStore {
public:
    BenchStore()
        : m_dir(std::filesystem::temp_directory_path() / ("qs-store-bench-" + std::to_string(getpid()))) {
        qs::Log::SetConsoleEnabled(false);
        // Process ids come round again, so a directory left by an earlier run could otherwise
        // bring its keys along.
        std::filesystem::remove_all(m_dir);
        // A store left in memory would time nothing of the file.
        if (m_store.Open(m_dir / qs::KeyValueStore::kFileName) != qs::StoreOpenResult::Opened)
            std::fprintf(stderr, "store bench: cannot open a file store in %s\n", m_dir.string().c_str());
        // A few dozen keys, as a real installation has.
        for (int i = 0; i < 32; ++i) {
            m_store.SetInt("Key" + std::to_string(i), i);
        }
    }
    ~BenchStore() {
        // m_store is destroyed after this body, so it is moved off the file before the directory
        // goes.
        m_store.OpenInMemory();
        std::filesystem::remove_all(m_dir);
    }

    qs::KeyValueStore& store() { return m_store; }

private:
    std::filesystem::path m_dir;
    qs::KeyValueStore m_store;
};

void BM_SetInt(benchmark::State& state) {
    BenchStore bench;
    // Rises on each pass, so no write repeats the value already stored.
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store().SetInt("KillCount", ++value));
    }
}
BENCHMARK(BM_SetInt)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchStore bench;
    bench.store().SetInt("KillCount", 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store().GetInt("KillCount"));
    }
}
BENCHMARK(BM_GetInt)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
