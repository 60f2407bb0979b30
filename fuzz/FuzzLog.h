#pragma once
// What every fuzz target shares: the console stays quiet, and one input may not flood the log.

#include "engine/core/Log.h"

namespace qs::fuzz {

// Silences the console once; the log's sinks still see every line.
void QuietLog();

// Counts the error lines written while it lives and aborts, as a finding, when one input writes
// more than `limit` of them.
class ErrorBudget {
public:
    explicit ErrorBudget(int limit);
    ~ErrorBudget();
    ErrorBudget(const ErrorBudget&) = delete;
    ErrorBudget& operator=(const ErrorBudget&) = delete;

private:
    int m_limit;
    int m_sink;
    int m_errors = 0;
};

} // namespace qs::fuzz
