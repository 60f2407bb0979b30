// The simulated ad networks in a real window under a private X server: the game boots with
// its ad service, asks for an ad through the facade, and the picture shows it.

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsHandler.h"

#include "tests/app/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace qs {
namespace {

namespace fs = std::filesystem;

using test::Rgb;

struct Png : test::TestPng {
    // Pixels in the box within `tolerance` of the colour.
    int Count(int x0, int y0, int x1, int y1, Rgb c, int tolerance = 12) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = At(x, y);
                n += std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                     std::abs(p.b - c.b) <= tolerance;
            }
        return n;
    }
};

// The overlay's colours: AdMob's boxes, the full-screen shade and the countdown's bar.
const Rgb kAdmob{33, 140, 84};
const Rgb kAppLovin{28, 87, 184};
const Rgb kShade{5, 8, 13};

class AdsWindow : public testing::Test {
protected:
    fs::path dir;
    AppOptions options;

    void SetUp() override {
        // Kept beside the test, so a failure can be looked at.
        dir = fs::current_path() / "ads_window_out" /
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // Ads that wait for the close button, so a slow software renderer still catches them on screen,
        // and no app-open ad at start-up in front of what the test looks at.
        std::ofstream(dir / "ads.json") << R"({"lingerSeconds": -1, "showSeconds": {"rewarded": 30},
            "units": [{"latency": 0.3}, {"network": "admob", "format": "appopen", "fill": 0}]})";
        options.dataDir = (dir / "data").string();
        options.adsSettings = (dir / "ads.json").string();
        options.width = 540;
        options.height = 960;
        options.mute = true;
        options.scene = 0;
        // A device with memory to spare, so the ads never follow how busy this machine is.
        options.deviceMemoryMiB = 2000;
        options.screenshot = (dir / "screen.png").string();
    }
    // Runs the game from its boot scene and makes `request` once the ad service has had time to
    // initialise and load, then keeps the window up for a while and takes the last frame.
    Png Run(std::function<void()> request, int frames = 330) {
        FrameHooks hooks;
        bool asked = false;
        auto started = std::make_shared<double>(-1.0);
        hooks.beforeFrame = [&](int) {
            if (asked || !Engine::hasCurrent())
                return;
            double now = Engine::current().timeState().unscaledTime;
            if (now >= 3.5 && AdsHandler::Singleton() && request) {
                request();
                asked = true;
            }
        };
        options.frames = frames;
        EXPECT_EQ(RunGame(options, hooks), 0);
        EXPECT_TRUE(asked || !request);
        Png png;
        EXPECT_TRUE(png.Load(options.screenshot)) << options.screenshot;
        return png;
    }
};

TEST_F(AdsWindow, TheBottomBannerIsDrawnAcrossTheFootOfTheScreen) {
    // A returning player: the privacy question was answered, so boot goes straight to the menu,
    // which asks for its bottom banner 3 s after it opens.
    {
        KeyValueStore store;
        ASSERT_EQ(store.Open(dir / "data" / KeyValueStore::kFileName), StoreOpenResult::Opened);
        store.SetInt("PrivacyPolicySet", 1);
    }
    Png png = Run(nullptr, 720);
    ASSERT_EQ(png.width, 540);
    // AdMob's adaptive banner spans the width, 54 of the phone's 360 points high: 81 pixels here.
    int bottomStrip = png.Count(0, png.height - 78, png.width, png.height - 3, kAdmob);
    EXPECT_GT(bottomStrip, png.width * 60 / 2) << "banner pixels at the foot";
    int above = png.Count(0, png.height - 140, png.width, png.height - 90, kAdmob);
    EXPECT_LT(above, png.width * 5) << "nothing of the banner above its height";
}

TEST_F(AdsWindow, TheRewardedAdCoversTheGameWithItsCountdownAndClose) {
    // Answered before: no ad is shown while the privacy question is open.
    {
        KeyValueStore store;
        ASSERT_EQ(store.Open(dir / "data" / KeyValueStore::kFileName), StoreOpenResult::Opened);
        store.SetInt("PrivacyPolicySet", 1);
    }
    Png png = Run([] { AdManager::ShowRewarded([] {}); });
    // The shade covers the screen's edges; the creative in its network's colour fills the middle.
    EXPECT_GT(png.Count(0, 0, 40, png.height, kShade), 40 * png.height * 8 / 10);
    // A window's frames run on real time, so either network may have its rewarded ad ready first.
    int creative = png.Count(140, 380, 400, 520, kAdmob, 20) + png.Count(140, 380, 400, 520, kAppLovin, 20);
    EXPECT_GT(creative, 260 * 140 / 2);
    // The close button: a light disc near the top right corner.
    Rgb close = png.At(png.width - 70, 50);
    EXPECT_GT(close.r + close.g + close.b, 600);
}

} // namespace
} // namespace qs
