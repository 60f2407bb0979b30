#include "engine/core/FileFailureLog.h"

#include "engine/core/Log.h"

#include <map>
#include <mutex>
#include <string>

namespace qs::FileFailureLog {

namespace {

// Process-wide: two writers of one file (the two analytics recorders append to the same log)
// share its condition.
struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> said;
};

State& Shared() {
    static State state;
    return state;
}

} // namespace

bool Failed(std::string_view file, std::string_view condition, std::string_view line) {
    {
        State& state = Shared();
        std::lock_guard lock(state.mutex);
        auto it = state.said.find(file);
        if (it != state.said.end() && it->second == condition)
            return false;
        state.said[std::string(file)] = std::string(condition);
    }
    Log::Write(LogLevel::Error, line);
    return true;
}

void Succeeded(std::string_view file) {
    State& state = Shared();
    std::lock_guard lock(state.mutex);
    if (auto it = state.said.find(file); it != state.said.end())
        state.said.erase(it);
}

} // namespace qs::FileFailureLog
