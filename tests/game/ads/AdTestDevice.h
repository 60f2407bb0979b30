#pragma once
// The device ad tests run on: memory to spare, so the ad gate never follows how loaded the machine
// running the test is, the test ad units in use and the ad service's switches at their start values.

#include "game/ads/AdUnitSettings.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/MemoryChecker.h"
#include "sdk/bridge/FakeJavaBridge.h"

#include <string>

namespace qs {

inline AdUnitSettings TestAdUnits() {
    AdUnitSettings s;
    s.AppLovinSdkKey = std::string(86, 'K');
    s.AppLovinOpenAppID = "aaaaaaaaaaaaaa01";
    s.AppLovinInterstitialID = "aaaaaaaaaaaaaa02";
    s.AppLovinRewardedID = "aaaaaaaaaaaaaa03";
    s.AppLovinBannerID = "aaaaaaaaaaaaaa04";
    s.AppLovinMRECID = "aaaaaaaaaaaaaa05";
    s.AdmobOpenAppID = "ca-app-pub-1111111111111111/0000000001";
    s.AdmobInterstitialID = "ca-app-pub-1111111111111111/0000000002";
    s.AdmobRewardedID = "ca-app-pub-1111111111111111/0000000003";
    s.AdmobBannerID = "ca-app-pub-1111111111111111/0000000004";
    s.AdmobBannerID_Right = "ca-app-pub-1111111111111111/0000000005";
    s.AdmobMRECID = "ca-app-pub-1111111111111111/0000000006";
    return s;
}

// Puts `bridge` in as a roomy device with the given units; undone by ReleaseAdDevice.
inline void UseRoomyAdDevice(FakeJavaBridge& bridge, const AdUnitSettings& units = TestAdUnits()) {
    bridge.SetHeapMiB(512, 100);
    bridge.SetRamMiB(4000, 2000);
    MemoryChecker::SetBridge(&bridge);
    AdUnitSettings::Use(units);
}

inline void ReleaseAdDevice() {
    MemoryChecker::SetBridge(nullptr);
}

} // namespace qs
