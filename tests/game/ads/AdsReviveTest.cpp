// The revive panel's rewarded ad over the simulated inventory, as a player meets it: the
// network answers after its latency, the ad counts down and signals the reward itself.

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudio.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppHold.h"
#include "game/ads/AdsHandler.h"
#include "sdk/ads/overlay/AdOverlay.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "tests/game/ads/AdTestDevice.h"
#include "tests/game/meta/LevelPanelsFixture.h"

#include <memory>

namespace qs::test {
namespace {

struct AdsRevive : LevelPanelsFixture {
    FakeJavaBridge bridge;
    std::unique_ptr<SimulatedAds> ads;
    std::vector<nlohmann::json> trace;
    int sink = 0;

    void SetUp() override {
        LevelPanelsFixture::SetUp();
        Log::SetConsoleEnabled(false);
        UseRoomyAdDevice(bridge);
        ads = std::make_unique<SimulatedAds>(AdInventory{}, AdDriverMode::Inventory);
        ads->Install(engine);
        sink = Trace::AddSink([this](const nlohmann::json& line) { trace.push_back(line); });
    }
    void TearDown() override {
        Trace::RemoveSink(sink);
        ReleaseAdDevice();
        LevelPanelsFixture::TearDown();
    }
    // A level with its panels and the ad service, run past the service's start-up and first loads.
    void Start(const char* inventoryLine) {
        std::string error;
        ads->simulator().inventory().Apply(*AdInventory::ParseCommand(inventoryLine, error));
        BuildWithPanels(2);
        GameObject& service = engine.CreateGameObject("AdsHandler");
        service.AddComponent<AdsHandler>();
        Frames(3.5f);
    }
    int Count(const std::string& event, const char* field = nullptr, bool value = true) const {
        int n = 0;
        for (auto& line : trace)
            if (line["event"] == event && (!field || line[field] == value))
                ++n;
        return n;
    }
};

TEST_F(AdsRevive, ARewardedReviveIsPaidOnceWhileTheNetworkSignalsItTwice) {
    Start("admob rewarded dup-reward");
    Die();
    Frames(1.f);
    ASSERT_TRUE(revivePanel->activeSelf());
    ASSERT_TRUE(reviveButton->Click());
    Frames(0.2f);
    ASSERT_TRUE(ads->simulator().presentation());
    EXPECT_EQ(ads->simulator().presentation()->network, AdNetwork::Admob);
    // The countdown, the two signals 0.05 s apart, then the ad closes by itself.
    Frames(8.f);
    EXPECT_FALSE(ads->simulator().presentation());
    EXPECT_EQ(Count("ad_reward_signal"), 2);
    EXPECT_EQ(Count("ad_reward", "paid", true), 1);
    EXPECT_EQ(Count("ad_reward", "paid", false), 1);
    EXPECT_EQ(Count("revive"), 1);
    EXPECT_TRUE(player->gameObject().activeSelf());
    EXPECT_EQ(player->Health, 100);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(loads.empty());
}

TEST_F(AdsRevive, ANoFillPaysNothingAndTheCountdownStillRunsOut) {
    Start("all rewarded nofill");
    Die();
    Frames(1.f);
    ASSERT_TRUE(reviveButton->Click());
    Frames(1.f);
    EXPECT_FALSE(ads->simulator().presentation());
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_FALSE(player->gameObject().activeSelf());
    // The menu load at the end of the countdown takes the level (and its player) away.
    Frames(9.f);
    EXPECT_EQ(Count("ad_reward", "paid", true), 0);
    EXPECT_EQ(Count("revive"), 0);
    EXPECT_FALSE(revivePanel->activeSelf());
    engine.RunFrames(1);
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(AdsRevive, ClosingTheAdBeforeItEndsPaysNothing) {
    Start("admob rewarded fill");
    Die();
    Frames(1.f);
    ASSERT_TRUE(reviveButton->Click());
    Frames(2.f);
    ASSERT_TRUE(ads->simulator().presentation());
    ads->simulator().CloseByPlayer();
    Frames(3.f);
    EXPECT_EQ(Count("ad_reward", "paid", true), 0);
    EXPECT_TRUE(revivePanel->activeSelf());
}

// With the ads' overlay on screen, as in the game: the revive's ad holds the level (its countdown
// and its sound) from its first frame until it has closed, and the reward comes after.
TEST_F(AdsRevive, TheAdOnScreenHoldsTheCountdownAndTheSoundUntilItCloses) {
    NullAudio audio;
    Services::Current().Borrow<AudioBackend>(audio);
    struct Restore {
        ~Restore() { Services::Current().Provide<AudioBackend>(nullptr); }
    } restore;
    AdOverlay& overlay = AdOverlay::Create(engine, ads->simulator());
    Start("admob rewarded fill");
    Die();
    Frames(7.f);
    ASSERT_TRUE(reviveButton->Click());
    engine.RunFrames(1);
    ASSERT_TRUE(overlay.showingFullScreen());
    EXPECT_TRUE(AppHold::heldFor(HoldReason::FullScreenAd));
    EXPECT_TRUE(audio.paused());
    const std::string left = reviveCounter->text;
    const float time = Time::time();
    // Longer than the countdown had left; the ad ends after 5 s and lingers 1.5 s.
    Frames(6.f);
    EXPECT_EQ(reviveCounter->text, left);
    EXPECT_EQ(Time::time(), time);
    EXPECT_FALSE(failedReport->activeSelf());
    EXPECT_EQ(Count("revive"), 0);
    Frames(1.f);
    EXPECT_FALSE(overlay.showingFullScreen());
    EXPECT_FALSE(AppHold::held());
    EXPECT_FALSE(audio.paused());
    EXPECT_EQ(Count("revive"), 1);
    EXPECT_EQ(player->Health, 100);
    Frames(4.f);
    EXPECT_FALSE(failedReport->activeSelf());
    EXPECT_TRUE(loads.empty());
}

} // namespace
} // namespace qs::test
