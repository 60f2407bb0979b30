#include "app/TraceWriter.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/Prefs.h"

namespace qs {

bool TraceWriter::Open(const std::filesystem::path& path, Engine& engine) {
    m_out.open(path, std::ios::trunc);
    if (!m_out) {
        Log::Error("trace: cannot write {}", path.string());
        return false;
    }
    m_traceSink = Trace::AddSink([this](const nlohmann::json& line) { m_out << line.dump() << '\n'; });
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

TraceWriter::~TraceWriter() {
    if (m_logSink)
        Log::RemoveSink(m_logSink);
    if (m_traceSink)
        Trace::RemoveSink(m_traceSink);
    Prefs::SetWriteListener({});
    m_out.flush();
}

} // namespace qs
