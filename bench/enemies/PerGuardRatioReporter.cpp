/*
 * Holds back the results of all benchmark rows until the last has run, because a row's ratio needs
 * the cost per guard of the smallest row in its series. ReportRuns only collects, Finalize works
 * out the ratios and passes everything on to the wrapped reporter, and
 * RunBenchmarksWithPerGuardRatio chooses that reporter and starts the run.
 */
#include "bench/enemies/PerGuardRatioReporter.h"

#include <string>

namespace qs::bench {

namespace {

constexpr const char* kRatio = "per_guard_ratio";
constexpr const char* kPerGuard = "us_per_guard";

// A missing counter reads as 0, which the callers take as nothing to divide by.
double Counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

// The guards of a row: its median frame over its cost per guard.
double Guards(const benchmark::BenchmarkReporter::Run& run) {
    double perGuard = Counter(run, kPerGuard);
    return perGuard > 0.0 ? Counter(run, "median_us") / perGuard : 0.0;
}

// Repetitions and aggregates are kept apart, so a mean is compared with a mean and not with a
// single run.
bool SameSeries(const benchmark::BenchmarkReporter::Run& a, const benchmark::BenchmarkReporter::Run& b) {
    return a.run_name.function_name == b.run_name.function_name && a.run_type == b.run_type &&
           a.aggregate_name == b.aggregate_name && a.repetition_index == b.repetition_index;
}

} // namespace

PerGuardRatioReporter::PerGuardRatioReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner)
    : m_inner(std::move(inner)) {}

bool PerGuardRatioReporter::ReportContext(const Context& context) {
    // The library sets the streams on this outer reporter only, so they are handed on before the
    // inner one writes.
    m_inner->SetOutputStream(&GetOutputStream());
    m_inner->SetErrorStream(&GetErrorStream());
    return m_inner->ReportContext(context);
}

void PerGuardRatioReporter::ReportRuns(const std::vector<Run>& runs) {
    m_runs.insert(m_runs.end(), runs.begin(), runs.end());
}

void PerGuardRatioReporter::Finalize() {
    for (Run& run : m_runs) {
        if (!run.counters.count(kRatio))
            continue;
        // The row itself is a candidate too. If 15 guards cost 4 us each and 60 cost 5, the ratios
        // are 1 and 1.25.
        const Run* smallest = nullptr;
        for (const Run& other : m_runs)
            if (other.counters.count(kRatio) && SameSeries(run, other) &&
                (!smallest || Guards(other) < Guards(*smallest)))
                smallest = &other;
        double base = smallest ? Counter(*smallest, kPerGuard) : 0.0;
        run.counters[kRatio] = base > 0.0 ? Counter(run, kPerGuard) / base : 0.0;
    }
    if (!m_runs.empty())
        m_inner->ReportRuns(m_runs);
    m_inner->Finalize();
}

int RunBenchmarksWithPerGuardRatio(int argc, char** argv) {
    // Read before Initialize, which removes the flags it knows from argv.
    std::string format = "console";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--benchmark_format=", 0) == 0)
            format = arg.substr(std::string("--benchmark_format=").size());
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::unique_ptr<benchmark::BenchmarkReporter> inner;
    if (format == "json")
        inner = std::make_unique<benchmark::JSONReporter>();
    else
        inner = std::make_unique<benchmark::ConsoleReporter>();
    PerGuardRatioReporter reporter(std::move(inner));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace qs::bench
