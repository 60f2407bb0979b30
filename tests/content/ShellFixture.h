#pragma once
// The real build list in a fresh engine with an in-memory store: boot, menu and levels
// as the game builds them, stepped headless at 1/60 s a frame.

#include "content/BuildList.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/MemoryChecker.h"
#include "sdk/analytics/FirebaseRecorder.h"
#include "sdk/analytics/GameAnalyticsRecorder.h"
#include "sdk/bridge/FakeJavaBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qs::test {

struct ShellFixture : ::testing::Test {
    // In memory, shared by the "launches" of one test; a fresh one is a fresh install.
    std::unique_ptr<KeyValueStore> store = std::make_unique<KeyValueStore>();
    std::unique_ptr<Engine> engine;
    std::vector<nlohmann::json> trace;

    // A device with memory to spare, so the ad gate never depends on how loaded the test machine is.
    FakeJavaBridge bridge;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        bridge.SetHeapMiB(512, 100);
        bridge.SetRamMiB(4000, 2000);
    }
    void TearDown() override {
        engine.reset();
        MemoryChecker::SetBridge(nullptr);
    }

    // A launch of the game: a fresh engine over the same store, starting at `scene`.
    void Launch(int scene = 0, DependencyStatus firebase = DependencyStatus::Available,
                int firebaseFrames = 0) {
        engine.reset();
        trace.clear();
        engine = CreateEngine({.store = store.get()});
        MemoryChecker::SetBridge(&bridge);
        Trace::AddSink([this](const nlohmann::json& line) { trace.push_back(line); });
        engine->services().Provide<GameAnalyticsSdk>(std::make_unique<GameAnalyticsRecorder>());
        engine->services().Provide<FirebaseSdk>(std::make_unique<FirebaseRecorder>(
            FirebaseRecorderDef{.dependencies = firebase, .extraFrames = firebaseFrames}));
        RegisterBuildList(*engine, AssetTree::Packaged());
        engine->scenes().LoadScene(scene);
    }
    void FreshInstall() {
        engine.reset();
        store = std::make_unique<KeyValueStore>();
    }
    void Frames(int n) { engine->RunFrames(n); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    // Steps until the predicate holds; false after `limit` frames.
    template <class P> bool FramesUntil(P predicate, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (predicate())
                return true;
            engine->Frame(1.f / 60.f);
        }
        return predicate();
    }
    int scene() const { return engine->scenes().GetActiveScene().buildIndex; }
    bool Click(const std::string& name) { return engine->GetSystem<UiSystem>()->ClickByName(name); }
    GameObject* Find(const std::string& name) const { return engine->Find(name); }
    bool Shown(const std::string& name) const {
        GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        GameObject* o = Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Analytics lines on the trace, as "Service:what".
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (auto& l : trace) {
            if (l["event"] != "analytics")
                continue;
            std::string what =
                l.contains("name") ? l["name"].get<std::string>() : l["kind"].get<std::string>();
            if (l.contains("parameters"))
                what += " ID=" + l["parameters"]["ID"].get<std::string>();
            if (l.contains("progression"))
                what += " " + l["status"].get<std::string>() + " " + l["progression"].get<std::string>();
            if (l.contains("eventId"))
                what += " " + l["eventId"].get<std::string>();
            out.push_back(l["service"].get<std::string>() + ":" + what);
        }
        return out;
    }
    // From the privacy question (answered by `button`) to the main menu's first frame.
    void BootToMenu(const std::string& button = "Accept") {
        Launch(0);
        Frames(2);
        if (Shown("PrivacyPolicyPanel")) {
            ASSERT_TRUE(Click(button));
        }
        ASSERT_TRUE(FramesUntil([this] { return scene() == 1 && !Shown("LoadingPanel"); }));
    }
};

} // namespace qs::test
