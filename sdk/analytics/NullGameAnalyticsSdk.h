/*
 * Gives each GameAnalyticsSdk method an empty body, so code that calls the service needs no
 * special case and no call order when none was provided.
 */
#pragma once
// No GameAnalytics service: every call is dropped.

#include "sdk/analytics/GameAnalyticsSdk.h"

namespace qs {

class NullGameAnalyticsSdk final : public GameAnalyticsSdk {
public:
    void Initialize() override {}
    void NewProgressionEvent(GAProgressionStatus, const std::string&) override {}
    void NewDesignEvent(const std::string&) override {}
    void NewResourceEvent(GAResourceFlowType, const std::string&, float, const std::string&,
                          const std::string&) override {}
};

} // namespace qs
