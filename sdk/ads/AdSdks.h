#pragma once
// Where the game finds the two ad-network SDKs. Until something is installed (the app's
// simulated networks, a test's scripted ones) both are null SDKs: no ad ever loads and the
// game goes on.

#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/AppLovinSdk.h"

namespace qs {

class AdSdks {
public:
    static AppLovinSdk& appLovin();
    static AdmobSdk& admob();

    // Not owned; they must outlive their use. Null puts the null SDK back.
    static void Install(AppLovinSdk* appLovin, AdmobSdk* admob);
    static void Reset() { Install(nullptr, nullptr); }
};

} // namespace qs
