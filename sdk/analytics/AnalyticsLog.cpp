#include "sdk/analytics/AnalyticsLog.h"

#include "engine/core/DataFile.h"
#include "engine/core/FileFailureLog.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

namespace qs {

void AnalyticsLog::Write(const nlohmann::json& line) {
    if (!m_dir.empty()) {
        std::filesystem::path file = m_dir / kFileName;
        FileResult appended = DataFile::Append(file, line.dump() + '\n', FileScope::DataDirectory);
        // Once per condition for both recorders: a full disk would otherwise flood the log with one
        // line per event.
        if (appended.ok())
            FileFailureLog::Succeeded(file.string());
        else
            FileFailureLog::Failed(file.string(), appended.reason,
                                   fmt::format("analytics: cannot append to {}: {}", file.string(),
                                               appended.reason));
    }
    Trace::Emit("analytics", line);
}

} // namespace qs
