#pragma once
// The debug log and the error log. Both go to spdlog; tests and the trace can
// listen in through a sink.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace qs {

enum class LogLevel { Debug, Error };

namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Adds a listener that sees every line after it is formatted. Returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);

void Write(LogLevel level, std::string_view text);

template <class... Args> void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args> void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

// Silences the console output (the sinks still see everything). Tests and the headless runner use it.
void SetConsoleEnabled(bool enabled);
// Keeps errors on the console but silences the debug log there.
void SetConsoleDebugEnabled(bool enabled);

} // namespace Log

// Captures log lines for the lifetime of the object; tests use it to expect an error line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    const std::vector<std::pair<LogLevel, std::string>>& lines() const { return m_lines; }

private:
    int m_sink;
    std::vector<std::pair<LogLevel, std::string>> m_lines;
};

} // namespace qs
