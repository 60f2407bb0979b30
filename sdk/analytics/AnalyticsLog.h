#pragma once
// Where the analytics stand-ins put what they were sent: one JSON line per event, with
// the service named, appended to events.jsonl in the data directory and put on the trace.

#include <nlohmann/json.hpp>

#include <filesystem>

namespace qs {

class AnalyticsLog {
public:
    // An empty directory keeps events off the disk (they still reach the trace).
    explicit AnalyticsLog(std::filesystem::path dir = {}) : m_dir(std::move(dir)) {}

    // `line` carries "service" and the event's own fields.
    void Write(const nlohmann::json& line);
    const std::filesystem::path& directory() const { return m_dir; }

    static constexpr const char* kFileName = "events.jsonl";

private:
    std::filesystem::path m_dir;
};

} // namespace qs
