/*
 * Looks up each ad SDK in two steps: a pointer installed for the current engine, then the engine's
 * Services. The installed pointers are kept per engine, so one engine's choice does not reach
 * another.
 */
#include "sdk/ads/AdSdks.h"

#include "engine/core/EngineLocal.h"
#include "sdk/ads/NullAdmobSdk.h"
#include "sdk/ads/NullAppLovinSdk.h"

namespace qs {

namespace {
struct Installed {
    AppLovinSdk* appLovin = nullptr;
    AdmobSdk* admob = nullptr;
};
EngineLocal<Installed> s_installed;
} // namespace

std::unique_ptr<AppLovinSdk> AppLovinSdk::MakeNull() {
    return std::make_unique<NullAppLovinSdk>();
}

std::unique_ptr<AdmobSdk> AdmobSdk::MakeNull() {
    return std::make_unique<NullAdmobSdk>();
}

AppLovinSdk& AdSdks::appLovin() {
    if (AppLovinSdk* sdk = s_installed->appLovin)
        return *sdk;
    return Services::Current().Get<AppLovinSdk>();
}

AdmobSdk& AdSdks::admob() {
    if (AdmobSdk* sdk = s_installed->admob)
        return *sdk;
    return Services::Current().Get<AdmobSdk>();
}

void AdSdks::Install(AppLovinSdk* appLovin, AdmobSdk* admob) {
    Install(Services::Current(), appLovin, admob);
}

// Writes to the given services' slot, whichever engine is current. Both pointers are replaced
// together, so a null for one network drops its earlier installation.
void AdSdks::Install(Services& services, AppLovinSdk* appLovin, AdmobSdk* admob) {
    s_installed.in(services).appLovin = appLovin;
    s_installed.in(services).admob = admob;
}

} // namespace qs
