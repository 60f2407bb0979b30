#pragma once
// The Firebase services the game uses: the dependency check, analytics collection,
// the session timeout and events with no parameter or one string parameter. The
// default is a null service whose dependency check answers "unavailable", so no
// Firebase event is ever sent; the playable build and the tests provide the recorder.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace qs {

enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavilableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

class FirebaseSdk {
public:
    virtual ~FirebaseSdk() = default;
    // The answer arrives later, through the main-thread dispatcher, never during the call.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetSessionTimeoutDuration(std::chrono::seconds timeout) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;

    static std::unique_ptr<FirebaseSdk> MakeNull();
};

} // namespace qs
