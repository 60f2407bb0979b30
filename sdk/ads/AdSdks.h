#pragma once
// Where the game finds the two ad-network SDKs of the current engine: those installed here
// (not owned: the app's simulated networks, a test's scripted ones), else those provided to
// the engine's Services, else null SDKs: no ad ever loads and the game goes on.

#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/AppLovinSdk.h"

namespace qs {

class Services;

class AdSdks {
public:
    static AppLovinSdk& appLovin();
    static AdmobSdk& admob();

    // For the current engine; not owned, they must outlive it. Null goes back to the default.
    static void Install(AppLovinSdk* appLovin, AdmobSdk* admob);
    static void Install(Services& services, AppLovinSdk* appLovin, AdmobSdk* admob);
    static void Reset() { Install(nullptr, nullptr); }
};

} // namespace qs
