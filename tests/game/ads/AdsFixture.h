#pragma once
// The ad service in a real engine loop over the simulated networks in scripted mode: the test
// decides when each load completes or fails, when the network signals a reward and when the
// player closes the ad. The memory gate reads a fake device with plenty of memory.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "game/ads/AdsHandler.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "tests/game/ads/AdTestDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace qs {

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseRoomyAdDevice(bridge);
        MainThreadDispatcher::Drain();
        ads = std::make_unique<SimulatedAds>(AdInventory{}, mode);
        engine = std::make_unique<Engine>();
        ads->Install(*engine);
    }
    void TearDown() override {
        engine.reset();
        ads.reset();
        ReleaseAdDevice();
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
