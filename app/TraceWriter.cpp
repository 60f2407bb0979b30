/*
 * Turns log messages, store writes and scene loads into trace events and puts the trace's lines in
 * a file. The listeners that Open installs only call Trace::Emit; the trace sink passes the JSON
 * on to WriteLine, which does the writing. A failed write ends output for good through m_failed.
 */
#include "app/TraceWriter.h"

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/Prefs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qs {

// The file is opened before anything is hooked up, so a failure leaves both sink ids at 0.
bool TraceWriter::Open(const std::filesystem::path& path, Engine& engine) {
    FileResult opened;
    m_fd = DataFile::OpenForWriting(path, FileScope::CommandLine, opened);
    if (m_fd < 0) {
        Log::Error("trace: cannot write {}: {}", path.string(), opened.reason);
        return false;
    }
    // The sink holds this, so the writer must stay at its address while it is registered.
    m_traceSink = Trace::AddSink([this](const nlohmann::json& line) { WriteLine(line.dump() + '\n'); });
    m_logSink = Log::AddSink([](LogLevel level, std::string_view text) {
        Trace::Emit("log",
                    {{"level", level == LogLevel::Error ? "error" : "debug"}, {"text", std::string(text)}});
    });
    Prefs::SetWriteListener([](std::string_view key, std::string_view value) {
        Trace::Emit("store", {{"key", std::string(key)}, {"value", std::string(value)}});
    });
    engine.scenes().sceneLoaded.AddPersistentListener([](Scene scene) {
        Trace::Emit("scene_loaded", {{"index", scene.buildIndex}, {"name", scene.name}});
    });
    return true;
}

void TraceWriter::WriteLine(const std::string& line) {
    if (m_fd < 0 || m_failed)
        return;
    // Straight to the file, so it is in the system's hands before the next line is made.
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        // A write may take only part: of 100 bytes, 60 taken leave 40 for the next round.
        ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // Said once, on the console only: a trace line about the trace would come back here.
            m_failed = true;
            // Copied first, since removing the sink or logging may change errno.
            int error = errno;
            Log::RemoveSink(m_logSink);
            m_logSink = 0;
            Log::Error("trace: writing stopped: {}", written < 0 ? std::strerror(error) : "nothing written");
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// Sinks come off before the descriptor closes; an id of 0 means there is none to remove.
TraceWriter::~TraceWriter() {
    if (m_logSink)
        Log::RemoveSink(m_logSink);
    if (m_traceSink)
        Trace::RemoveSink(m_traceSink);
    Prefs::SetWriteListener({});
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace qs
