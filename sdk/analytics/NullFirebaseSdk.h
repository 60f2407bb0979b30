#pragma once
// No Firebase on this device: the dependency check answers "unavailable" and events are dropped.

#include "sdk/analytics/FirebaseSdk.h"

namespace qs {

class NullFirebaseSdk final : public FirebaseSdk {
public:
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override;
    void SetAnalyticsCollectionEnabled(bool) override {}
    void SetSessionTimeoutDuration(std::chrono::seconds) override {}
    void LogEvent(const std::string&) override {}
    void LogEvent(const std::string&, const std::string&, const std::string&) override {}
};

} // namespace qs
