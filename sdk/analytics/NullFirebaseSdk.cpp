/*
 * Makes the null service and posts its "unavailable" answer to the dispatcher.
 */
#include "sdk/analytics/NullFirebaseSdk.h"

#include "engine/core/MainThreadDispatcher.h"

namespace qs {

std::unique_ptr<FirebaseSdk> FirebaseSdk::MakeNull() {
    return std::make_unique<NullFirebaseSdk>();
}

void NullFirebaseSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
    // An empty completion is dropped here, since calling it later would throw.
    if (completion)
        MainThreadDispatcher::Post([completion] { completion(DependencyStatus::UnavailableOther); });
}

} // namespace qs
