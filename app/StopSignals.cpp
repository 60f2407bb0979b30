/*
 * Turns stop signals into a number the loop can poll. The handler only stores the signal's number
 * in one process-wide variable, which received() reads; the constructor installs it and the
 * destructor restores what was there.
 */
#include "app/StopSignals.h"

namespace qs {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_received = 0;

extern "C" void OnStopSignal(int signal) {
    g_received = signal;
}

} // namespace

StopSignals::StopSignals() {
    // Cleared before the handlers go in, so a signal that arrives during set-up is kept.
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Not SA_RESTART: a blocking call returns, and the loop sees the request at once.
    action.sa_flags = 0;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
}

int StopSignals::received() {
    return g_received;
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal";
    }
}

} // namespace qs
