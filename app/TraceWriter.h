#pragma once
// Writes the trace to a file, one JSON line per event, and feeds it from the
// engine's log, the store and the scene loader. Each line goes to the file whole, with one write
// call, as it happens: a reader sees it at once, and a run that is killed or aborts leaves every
// line written before it.

#include <filesystem>

namespace qs {

class Engine;

class TraceWriter {
public:
    // False (with an error line) when the file cannot be opened.
    bool Open(const std::filesystem::path& path, Engine& engine);
    ~TraceWriter();

private:
    void WriteLine(const std::string& line);

    int m_fd = -1;
    bool m_failed = false;
    int m_traceSink = 0;
    int m_logSink = 0;
};

} // namespace qs
