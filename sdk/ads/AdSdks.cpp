/*
 * Supplies the null ad SDKs and finds both SDKs through the current Services.
 */
#include "sdk/ads/AdSdks.h"

#include "engine/core/Services.h"
#include "sdk/ads/NullAdmobSdk.h"
#include "sdk/ads/NullAppLovinSdk.h"

namespace qs {

std::unique_ptr<AppLovinSdk> AppLovinSdk::MakeNull() {
    return std::make_unique<NullAppLovinSdk>();
}

std::unique_ptr<AdmobSdk> AdmobSdk::MakeNull() {
    return std::make_unique<NullAdmobSdk>();
}

// Looked up on each call, so a change of current Services takes effect.
AppLovinSdk& AdSdks::appLovin() {
    return Services::Current().Get<AppLovinSdk>();
}

AdmobSdk& AdSdks::admob() {
    return Services::Current().Get<AdmobSdk>();
}

} // namespace qs
