/*
 * Turns each call into one JSON object and hands it to the AnalyticsLog. The "service" and "kind"
 * fields are in every object, so a reader can tell the calls apart before looking at the other
 * fields.
 */
#include "sdk/analytics/GameAnalyticsRecorder.h"

namespace qs {

namespace {
constexpr const char* kService = "GameAnalytics";
}

void GameAnalyticsRecorder::Initialize() {
    m_log.Write({{"service", kService}, {"kind", "initialize"}});
}

void GameAnalyticsRecorder::NewProgressionEvent(GAProgressionStatus status,
                                                const std::string& progression01) {
    // The status is written as text, such as "Complete", and not as its enum number.
    m_log.Write({{"service", kService},
                 {"kind", "progression"},
                 {"status", ProgressionStatusName(status)},
                 {"progression", progression01}});
}

void GameAnalyticsRecorder::NewDesignEvent(const std::string& eventId) {
    m_log.Write({{"service", kService}, {"kind", "design"}, {"eventId", eventId}});
}

void GameAnalyticsRecorder::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency,
                                             float amount, const std::string& itemType,
                                             const std::string& itemId) {
    // The float amount is widened to the double that JSON numbers use, so 0.1f is written as
    // 0.10000000149011612.
    m_log.Write({{"service", kService},
                 {"kind", "resource"},
                 {"flow", FlowName(flowType)},
                 {"currency", currency},
                 {"amount", amount},
                 {"itemType", itemType},
                 {"itemId", itemId}});
}

} // namespace qs
