#pragma once
// Where the analytics stand-ins put what they were sent: one JSON line per event, with
// the service named, appended to events.jsonl in the data directory and put on the trace.
// As the real services keep their own queue on the device, an event goes through the engine's
// event outbox when it has one: kept with the store's action and told once, even across a kill.
// Each line told through it carries its "seq", rising over the file.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace qs {

class AnalyticsLog {
public:
    // An empty directory keeps events off the disk (they still reach the trace).
    explicit AnalyticsLog(std::filesystem::path dir = {}) : m_dir(std::move(dir)) {}

    // `line` carries "service" and the event's own fields.
    void Write(const nlohmann::json& line);
    // Tells a line the outbox kept: to events.jsonl with its sequence number (above 0) and to the
    // trace; one whose number the file already holds is skipped. False when the file did not take it.
    bool Deliver(std::int64_t sequence, const std::string& line);
    // The highest sequence number in events.jsonl, 0 when it holds none.
    std::int64_t lastSequence();
    const std::filesystem::path& directory() const { return m_dir; }

    static constexpr const char* kFileName = "events.jsonl";

private:
    bool Tell(std::int64_t sequence, nlohmann::json line);
    // Reads the end of the file once: its last sequence number, and whether a kill cut its last line.
    void ScanFile();
    bool Append(const std::string& text);

    std::filesystem::path m_dir;
    bool m_scanned = false;
    bool m_cutLine = false;
    std::int64_t m_lastSequence = 0;
};

} // namespace qs
