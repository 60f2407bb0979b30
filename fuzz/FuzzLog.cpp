/*
 * Mutes console logging and turns excess error lines into an abort through a log sink.
 */
#include "fuzz/FuzzLog.h"

#include <cstdio>
#include <cstdlib>

namespace qs::fuzz {

void QuietLog() {
    Log::SetConsoleEnabled(false);
}

ErrorBudget::ErrorBudget(int limit) : m_limit(limit) {
    m_sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        // Other levels never reach the increment; a limit of 1 lets one error pass and aborts on
        // the second.
        if (level == LogLevel::Error && ++m_errors > m_limit) {
            std::fprintf(stderr, "one input wrote more than %d error lines; the last: %.*s\n", m_limit,
                         static_cast<int>(text.size()), text.data());
            std::abort();
        }
    });
}

ErrorBudget::~ErrorBudget() {
    // The sink captured this object, so it must not outlive it.
    Log::RemoveSink(m_sink);
}

} // namespace qs::fuzz
