#pragma once
// Writes the trace to a file, one JSON line per event, and feeds it from the
// engine's log, the store and the scene loader.

#include <filesystem>
#include <fstream>

namespace qs {

class Engine;

class TraceWriter {
public:
    // False (with an error line) when the file cannot be opened.
    bool Open(const std::filesystem::path& path, Engine& engine);
    ~TraceWriter();

private:
    std::ofstream m_out;
    int m_traceSink = 0;
    int m_logSink = 0;
};

} // namespace qs
