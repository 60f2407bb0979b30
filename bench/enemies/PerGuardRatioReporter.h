#pragma once
// Puts each level-frame row's per_guard_ratio in once every row has run: its cost per guard over
// that of the smallest row of its series (the same benchmark function) with the same repetition or
// aggregate. Computed as the rows run, a row run before its series' smallest one (as under
// --benchmark_enable_random_interleaving) had nothing to compare with. The rows are printed at the
// end, by the reporter --benchmark_format names.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace qs::bench {

class PerGuardRatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit PerGuardRatioReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_inner;
    std::vector<Run> m_runs;
};

// The program's main: Google Benchmark's, with the reporter above in front of the display one.
int RunBenchmarksWithPerGuardRatio(int argc, char** argv);

} // namespace qs::bench
