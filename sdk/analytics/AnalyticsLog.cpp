#include "sdk/analytics/AnalyticsLog.h"

#include "engine/core/DataFile.h"
#include "engine/core/EventOutbox.h"
#include "engine/core/FileFailureLog.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace qs {

namespace {
// Far more than the last few lines, which are all the scan needs.
constexpr std::streamoff kTailBytes = 64 * 1024;
} // namespace

void AnalyticsLog::Write(const nlohmann::json& line) {
    if (Services::Current().Get<EventOutbox>().Post(line.dump()))
        return;
    Tell(0, line);
}

bool AnalyticsLog::Deliver(std::int64_t sequence, const std::string& line) {
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    if (!parsed.is_object()) {
        Log::Error("analytics: outbox line {} is not a JSON object; dropped", sequence);
        return true;
    }
    return Tell(sequence, std::move(parsed));
}

std::int64_t AnalyticsLog::lastSequence() {
    ScanFile();
    return m_lastSequence;
}

bool AnalyticsLog::Tell(std::int64_t sequence, nlohmann::json line) {
    if (sequence > 0) {
        ScanFile();
        // Appended before a kill stopped the outbox from letting it go.
        if (sequence <= m_lastSequence)
            return true;
        line["seq"] = sequence;
    }
    bool kept = true;
    if (!m_dir.empty()) {
        // A line a kill cut short is closed first, so it stays one bad line rather than spoiling the next.
        kept = Append((m_cutLine ? "\n" : "") + line.dump());
        if (kept) {
            m_cutLine = false;
            m_lastSequence = std::max(m_lastSequence, sequence);
        }
    }
    Trace::Emit("analytics", line);
    return kept;
}

void AnalyticsLog::ScanFile() {
    if (m_scanned || m_dir.empty())
        return;
    m_scanned = true;
    // Only the file itself: a link or a FIFO in its place is refused by the appends as well, and
    // reading one could leave the data directory or block.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(m_dir / kFileName, error)))
        return;
    std::ifstream in(m_dir / kFileName, std::ios::binary | std::ios::ate);
    if (!in)
        return;
    std::streamoff size = in.tellg();
    std::streamoff start = std::max<std::streamoff>(0, size - kTailBytes);
    in.seekg(start);
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    tail.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    m_cutLine = !tail.empty() && tail.back() != '\n';
    std::size_t end = tail.size();
    while (end > 0) {
        std::size_t begin = tail.rfind('\n', end - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        auto parsed = nlohmann::json::parse(tail.begin() + static_cast<std::ptrdiff_t>(begin),
                                            tail.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (parsed.is_object() && parsed.contains("seq") && parsed["seq"].is_number_integer()) {
            m_lastSequence = std::max<std::int64_t>(parsed["seq"].get<std::int64_t>(), 0);
            return;
        }
        if (begin == 0)
            break;
        end = begin - 1;
    }
}

bool AnalyticsLog::Append(const std::string& text) {
    std::filesystem::path file = m_dir / kFileName;
    FileResult appended = DataFile::Append(file, text + '\n', FileScope::DataDirectory);
    // Once per condition for both recorders: a full disk would otherwise flood the log with one
    // line per event.
    if (appended.ok())
        FileFailureLog::Succeeded(file.string());
    else
        FileFailureLog::Failed(
            file.string(), appended.reason,
            fmt::format("analytics: cannot append to {}: {}", file.string(), appended.reason));
    return appended.ok();
}

} // namespace qs
