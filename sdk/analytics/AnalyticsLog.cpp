#include "sdk/analytics/AnalyticsLog.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fstream>

namespace qs {

void AnalyticsLog::Write(const nlohmann::json& line) {
    if (!m_dir.empty()) {
        std::ofstream out(m_dir / kFileName, std::ios::app);
        if (out) {
            out << line.dump() << '\n';
        } else if (!m_reportedFailure) {
            // Once: a full disk would otherwise flood the log with one line per event.
            m_reportedFailure = true;
            Log::Error("analytics: cannot append to {}", (m_dir / kFileName).string());
        }
    }
    Trace::Emit("analytics", line);
}

} // namespace qs
