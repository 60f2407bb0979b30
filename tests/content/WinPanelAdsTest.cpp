// The win panel's "No, thanks" over the ad service and the simulated networks, in the real engine
// loop: an interstitial on the way to the menu after every other level.

#include "content/screens/WinPanel.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Trace.h"
#include "engine/platform/EngineSetup.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/AdsHandler.h"
#include "game/progress/GameDataPrefs.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "tests/game/ads/AdTestDevice.h"

#include <gtest/gtest.h>

namespace qs::test {
namespace {

struct WinPanelAds : ::testing::Test {
    FakeJavaBridge bridge;
    std::vector<nlohmann::json> trace;

    void SetUp() override {
        Log::SetConsoleEnabled(false);
        UseRoomyAdDevice(bridge);
    }
    void TearDown() override {
        ReleaseAdDevice();
        Log::SetConsoleEnabled(true);
    }
    int Interstitials() const {
        int n = 0;
        for (auto& line : trace)
            n += line["event"] == "ad_show" && line["format"] == "interstitial";
        return n;
    }
};

TEST_F(WinPanelAds, NoThanksShowsAnInterstitialAfterEveryOtherLevel) {
    struct Case {
        int level;
        int shown;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        trace.clear();
        MainThreadDispatcher::Drain();
        KeyValueStore store;
        SimulatedAds ads(AdInventory{}, AdDriverMode::Inventory);
        auto engine = CreateEngine({.store = &store});
        ads.Install(*engine);
        Trace::AddSink([this](const nlohmann::json& line) { trace.push_back(line); });
        std::vector<int> loads;
        std::vector<SceneEntry> list;
        for (int i = 0; i < 34; ++i)
            list.push_back({"Scene" + std::to_string(i), [&loads, i](Engine&) { loads.push_back(i); }});
        engine->scenes().SetBuildList(std::move(list));
        engine->CreateGameObject("AdsHandler").AddComponent<AdsHandler>();
        // Built in one batch, as the level scene is: components wake once their fields are set.
        engine->BeginBatch();
        GameObject& canvas = UiFactory::Canvas(*engine, "Canvas").gameObject();
        WinPanelParts win = BuildWinPanel(*engine, canvas, 30);
        engine->EndBatch();
        engine->DontDestroyOnLoad(canvas);
        Prefs::SetInt(GameDataPrefs::Level, c.level);
        // Past the service's start-up and both networks' first loads.
        engine->RunFrames(240);
        win.panel->SetActive(true);
        engine->RunFrames(1);
        GameObject* noThanks = engine->Find("NoThanksButton");
        ASSERT_NE(noThanks, nullptr);
        ASSERT_TRUE(noThanks->GetComponent<Button>()->Click());
        engine->RunFrames(30);
        EXPECT_EQ(Interstitials(), c.shown);
        // The menu loads either way.
        EXPECT_EQ(loads, std::vector<int>{1});
        engine.reset();
    }
}

} // namespace
} // namespace qs::test
