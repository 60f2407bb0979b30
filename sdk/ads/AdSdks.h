#pragma once
// Where the game finds the two ad-network SDKs of the current engine: those provided to or
// borrowed by its Services (the app's simulated networks, a test's scripted ones), else null
// SDKs: no ad ever loads and the game goes on.

#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/AppLovinSdk.h"

namespace qs {

class AdSdks {
public:
    static AppLovinSdk& appLovin();
    static AdmobSdk& admob();
};

} // namespace qs
