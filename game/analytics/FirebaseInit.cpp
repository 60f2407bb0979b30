#include "game/analytics/FirebaseInit.h"

#include "engine/core/MainThreadDispatcher.h"
#include "game/analytics/FBAnalytics.h"

namespace qs {

void FirebaseInit::Awake() {
    Ref<FirebaseInit> self(this);
    // The answer comes on the main thread; by then this component may be gone with its scene.
    Services::Current().Get<FirebaseSdk>().CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        FirebaseInit* init = self.get();
        if (!init)
            return;
        init->dependencyStatus = status;
        if (status == DependencyStatus::Available)
            init->InitializeFirebase();
    });
}

void FirebaseInit::InitializeFirebase() {
    FirebaseSdk& firebase = Services::Current().Get<FirebaseSdk>();
    firebase.SetAnalyticsCollectionEnabled(true);
    firebase.SetSessionTimeoutDuration(std::chrono::minutes(30));
    *FBAnalytics::fbStatus = true;
    HandleInitialization();
}

void FirebaseInit::HandleInitialization() {
    if (FBAnalytics* analytics = FBAnalytics::Instance())
        analytics->FirstOpen();
}

} // namespace qs
