#pragma once
// SIGINT, SIGTERM and SIGHUP ask the headless loop to stop: it finishes the frame it is in, ends
// the run as usual (the trace gets its closing line) and exits with 128 + the signal's number.

#include <csignal>

namespace qs {

class StopSignals {
public:
    // Catches the three signals for as long as it lives; the previous handlers come back after.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, 0 when none has.
    static int received();
    static const char* Name(int signal);

private:
    struct sigaction m_previous[3];
};

} // namespace qs
