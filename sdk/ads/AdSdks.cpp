#include "sdk/ads/AdSdks.h"

#include "sdk/ads/NullAdmobSdk.h"
#include "sdk/ads/NullAppLovinSdk.h"

namespace qs {

namespace {
NullAppLovinSdk s_nullAppLovin;
NullAdmobSdk s_nullAdmob;
AppLovinSdk* s_appLovin = nullptr;
AdmobSdk* s_admob = nullptr;
} // namespace

AppLovinSdk& AdSdks::appLovin() {
    return s_appLovin ? *s_appLovin : s_nullAppLovin;
}

AdmobSdk& AdSdks::admob() {
    return s_admob ? *s_admob : s_nullAdmob;
}

void AdSdks::Install(AppLovinSdk* appLovin, AdmobSdk* admob) {
    s_appLovin = appLovin;
    s_admob = admob;
}

} // namespace qs
