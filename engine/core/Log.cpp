/*
 * Writes lines to the console through two spdlog loggers, debug on stdout and errors on stderr,
 * then hands them to the registered sinks. One shared state, built on first use, holds the
 * loggers, sinks and console switches, and its mutex guards them all. LogCapture registers itself
 * as a sink for as long as it lives.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace qs {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
    bool consoleDebug = true;
    std::shared_ptr<spdlog::logger> debugLogger;
    std::shared_ptr<spdlog::logger> errorLogger;

    // spdlog refuses a second logger of the same name, so this may run just once per process.
    LogState() {
        debugLogger = spdlog::stdout_color_mt("debug");
        errorLogger = spdlog::stderr_color_mt("error");
        debugLogger->set_pattern("%v");
        errorLogger->set_pattern("%^error: %v%$");
    }
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

namespace Log {

int AddSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Ids count up and are not handed out again, so removing an old id cannot hit a newer sink.
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(id);
}

void Write(LogLevel level, std::string_view text) {
    auto& state = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(state.mutex);
        if (state.console) {
            if (level == LogLevel::Error)
                state.errorLogger->error("{}", text);
            else if (state.consoleDebug)
                state.debugLogger->info("{}", text);
        }
        // Copied in id order, which is the order of registration; adding or removing a sink during
        // the calls below affects later lines only.
        for (auto& [id, sink] : state.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks)
        sink(level, text);
}

void SetConsoleEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.console = enabled;
}

void SetConsoleDebugEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.consoleDebug = enabled;
}

} // namespace Log

LogCapture::LogCapture() {
    m_sink =
        Log::AddSink([this](LogLevel level, std::string_view text) { m_lines.emplace_back(level, text); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_sink);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    // Counts lines, not occurrences: "a" in "banana" adds one, and an empty text matches every
    // line of the level.
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const auto& line) {
        return line.first == level && line.second.find(text) != std::string::npos;
    }));
}

} // namespace qs
