/*
 * Turns each analytics call into one JSON record in the event log. The event methods build the
 * record, run the matching rule check and hand both to Write, which marks refused events before
 * writing them. Initialize has nothing to check and writes directly.
 */
#include "sdk/analytics/GameAnalyticsRecorder.h"

#include "engine/core/Log.h"

namespace qs {

namespace {
constexpr const char* kService = "GameAnalytics";
}

void GameAnalyticsRecorder::Write(nlohmann::json line, const std::optional<std::string>& refusal) {
    // A refusal only adds the reason to the record; the line is still written below.
    if (refusal) {
        line["refused"] = {{"reason", *refusal}};
        // Bounded, so a caller that keeps sending a bad event cannot flood the log.
        if (m_refusals < kMaxLoggedRefusals)
            Log::Error("analytics: GameAnalytics refused the {}", *refusal);
        else if (m_refusals == kMaxLoggedRefusals)
            Log::Error("analytics: GameAnalytics refused more events; they are recorded but not logged");
        // Counts on past the limit, so the closing notice appears once: refusals 1 to 10 are
        // logged with their reason, the 11th gives the notice and later ones log nothing.
        ++m_refusals;
    }
    m_log.Write(line);
}

void GameAnalyticsRecorder::Initialize() {
    m_log.Write({{"service", kService}, {"kind", "initialize"}});
}

void GameAnalyticsRecorder::NewProgressionEvent(GAProgressionStatus status,
                                                const std::string& progression01) {
    Write({{"service", kService},
           {"kind", "progression"},
           {"status", ProgressionStatusName(status)},
           {"progression", progression01}},
          GameAnalyticsEventRules::CheckProgression(status, progression01));
}

void GameAnalyticsRecorder::NewDesignEvent(const std::string& eventId) {
    Write({{"service", kService}, {"kind", "design"}, {"eventId", eventId}},
          GameAnalyticsEventRules::CheckDesign(eventId));
}

void GameAnalyticsRecorder::NewResourceEvent(GAResourceFlowType flowType, const std::string& currency,
                                             float amount, const std::string& itemType,
                                             const std::string& itemId) {
    // The flow is recorded by name, and only this check also needs the registered currencies and
    // item types.
    Write({{"service", kService},
           {"kind", "resource"},
           {"flow", FlowName(flowType)},
           {"currency", currency},
           {"amount", amount},
           {"itemType", itemType},
           {"itemId", itemId}},
          GameAnalyticsEventRules::CheckResource(flowType, currency, amount, itemType, itemId, m_registered));
}

} // namespace qs
