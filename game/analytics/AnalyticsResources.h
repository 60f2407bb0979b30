#pragma once
// The resource currency and item types the game registers with GameAnalytics: every coin movement
// of the wallet uses one of them, and the service refuses a resource event that does not.

#include "sdk/analytics/GameAnalyticsEventRules.h"

namespace qs {

class AnalyticsResources {
public:
    static GameAnalyticsResources Registered();
};

} // namespace qs
