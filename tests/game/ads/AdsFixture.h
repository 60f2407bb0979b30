#pragma once
// The ad service in a real engine loop over the simulated networks in scripted mode: the test
// decides when each load completes or fails, when the network signals a reward and when the
// player closes the ad. The memory gate reads a fake device with plenty of memory.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/MemoryChecker.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "sdk/bridge/FakeJavaBridge.h"

#include <gtest/gtest.h>

#include <memory>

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

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bridge.SetHeapMiB(512, 100);
        bridge.SetRamMiB(4000, 2000);
        MemoryChecker::SetBridge(&bridge);
        AdUnitSettings::Use(TestAdUnits());
        AdsHandler::ResetSwitches();
        MainThreadDispatcher::Drain();
        ads = std::make_unique<SimulatedAds>(AdInventory{}, mode);
        engine = std::make_unique<Engine>();
        ads->Install(*engine);
    }
    void TearDown() override {
        engine.reset();
        ads.reset();
        MemoryChecker::SetBridge(nullptr);
        AdsHandler::ResetSwitches();
    }

    // Puts the service in a scene; it registers before its first frame.
    AdsHandler& Add() {
        handler = &engine->CreateGameObject("AdsHandler").AddComponent<AdsHandler>();
        return *handler;
    }
    void Frames(int n) { engine->RunFrames(n); }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Adds the service and runs past its 2 s start-up, so both SDKs have initialised and the first
    // loads are waiting.
    AdsHandler& Boot() {
        Add();
        Seconds(2.0);
        Frames(3);
        return *handler;
    }
    ScriptedAdController& net() { return ads->controller(); }
    int Pending(AdNetwork n, AdFormat f) { return net().PendingLoads(n, f); }
    int LoadsSince(size_t from, AdNetwork n, AdFormat f) const {
        int count = 0;
        auto& h = ads->controller().loadHistory();
        for (size_t i = from; i < h.size(); ++i)
            count += h[i].network == n && h[i].format == f;
        return count;
    }
    // Completes every waiting full-screen load on both networks.
    void FillFullScreen() {
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
                net().CompleteAll(n, f);
        Frames(1);
    }

    AdDriverMode mode = AdDriverMode::Scripted;
    FakeJavaBridge bridge;
    std::unique_ptr<SimulatedAds> ads;
    std::unique_ptr<Engine> engine;
    AdsHandler* handler = nullptr;
};

} // namespace qs
