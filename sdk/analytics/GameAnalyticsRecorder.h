#pragma once
// The GameAnalytics stand-in of the playable build and the tests: every call becomes a
// line of events.jsonl and of the trace. An event the service would refuse
// (GameAnalyticsEventRules) is recorded with "refused": why, and the validation error goes to
// the error log, as the service writes it to its own (the first few of a run).

#include "sdk/analytics/AnalyticsLog.h"
#include "sdk/analytics/GameAnalyticsEventRules.h"
#include "sdk/analytics/GameAnalyticsSdk.h"

namespace qs {

class GameAnalyticsRecorder final : public GameAnalyticsSdk {
public:
    explicit GameAnalyticsRecorder(std::filesystem::path dir = {}, GameAnalyticsResources registered = {})
        : m_log(std::move(dir)), m_registered(std::move(registered)) {}

    // Validation errors logged in a run, at most; later ones are only recorded.
    static constexpr int kMaxLoggedRefusals = 10;

    void Initialize() override;
    void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) override;
    void NewDesignEvent(const std::string& eventId) override;
    void NewResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override;

private:
    void Write(nlohmann::json line, const std::optional<std::string>& refusal);

    AnalyticsLog m_log;
    GameAnalyticsResources m_registered;
    int m_refusals = 0;
};

} // namespace qs
