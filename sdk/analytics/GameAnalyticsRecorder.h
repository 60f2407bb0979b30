#pragma once
// The GameAnalytics stand-in of the playable build and the tests: every call becomes a
// line of events.jsonl and of the trace.

#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/GameAnalyticsSdk.h"

namespace qs {

class GameAnalyticsRecorder final : public GameAnalyticsSdk {
public:
    explicit GameAnalyticsRecorder(std::filesystem::path dir = {}) : m_log(std::move(dir)) {}

    void Initialize() override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewDesignEvent(const std::string& eventId) override;
    void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;

private:
    AnalyticsLog m_log;
};

} // namespace qs
