// The meta panels' rewarded ads through the real facade and ad service, over the simulated
// networks in scripted mode: the test says when the network rewards or the player closes.

#include "LevelPanelsFixture.h"
#include "engine/core/Trace.h"
#include "game/ads/AdsHandler.h"
#include "game/meta/SpinWheel.h"
#include "game/meta/TovikDailyReward.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "tests/game/ads/AdTestDevice.h"

#include <memory>
#include <string>
#include <tuple>

namespace qs::test {
namespace {

struct RewardedPanels : LevelPanelsFixture {
    FakeJavaBridge bridge;
    // Declared after the bridge, so it is destroyed before it.
    std::unique_ptr<SimulatedAds> ads;

    void SetUp() override {
        LevelPanelsFixture::SetUp();
        Log::SetConsoleEnabled(false);
        UseRoomyAdDevice(bridge);
        ads = std::make_unique<SimulatedAds>(AdInventory{}, AdDriverMode::Scripted);
        ads->Install(engine);
        GameObject& service = engine.CreateGameObject("AdsHandler");
        service.AddComponent<AdsHandler>();
        engine.DontDestroyOnLoad(service);
        // Past the service's start-up, with a rewarded ad ready on both networks.
        engine.RunFrames(125);
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            net().CompleteAll(n, AdFormat::Rewarded);
        engine.RunFrames(1);
    }
    void TearDown() override {
        ReleaseAdDevice();
        LevelPanelsFixture::TearDown();
    }
    ScriptedAdController& net() { return ads->controller(); }
    // The wheel's two buttons under the daily reward, the day's free spin just taken.
    struct SpinButtons {
        Button& free;
        Button& ad;
    };
    SpinButtons SpinJustTaken() {
        engine.BeginBatch();
        auto& canvas = engine.CreateGameObject("SpinCanvas");
        auto& free = engine.CreateGameObject("SpinButton").AddComponent<Button>();
        auto& ad = engine.CreateGameObject("SpinAdButton").AddComponent<Button>();
        free.transform().SetParent(&canvas.transform());
        ad.transform().SetParent(&canvas.transform());
        auto& daily = canvas.AddComponent<TovikDailyReward>();
        daily.SpinBtn = &free;
        daily.SpinAdBtn = &ad;
        engine.EndBatch();
        daily.GetReward();
        engine.RunFrames(1);
        return {free, ad};
    }
    // The ad on screen pays out and is closed.
    void WatchToTheEnd() {
        ASSERT_TRUE(net().presenting());
        net().Reward();
        engine.RunFrames(1);
        net().Close();
        engine.RunFrames(1);
    }
};

TEST_F(RewardedPanels, TheBonusAtTimesFivePaysEightHundredOnTwoHundredThenTheMenu) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    // Stop the needle inside the x5 zone: watch it until the text reads five times the win.
    for (int f = 0; f < 120 && multiplied->text != "1000"; ++f)
        engine.RunFrames(1);
    ASSERT_EQ(multiplied->text, "1000");
    ASSERT_TRUE(bonusButton->Click());
    engine.RunFrames(1);
    float frozen = needle->value();
    // Needle values from 2 up to, but not including, 3 are the x5 zone.
    EXPECT_GE(frozen, 2.f);
    EXPECT_LT(frozen, 3.f);
    // Drops what the win itself recorded, so the one entry left afterwards belongs to the ad.
    GameAnalytics::ClearRecorded();
    WatchToTheEnd();
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 1000);
    EXPECT_EQ(winCoins->text, "1000");
    ASSERT_EQ(GameAnalytics::recorded().size(), 1u);
    // The 200 of the win is already in the balance, so the ad adds the difference: 1000 - 200 =
    // 800.
    EXPECT_FLOAT_EQ(GameAnalytics::recorded()[0].amount, 800.f);
    EXPECT_EQ(GameAnalytics::recorded()[0].itemType, "Video_Reward");
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(RewardedPanels, AnAdClosedWithoutItsRewardPaysNothingAndKeepsTheNeedleFrozen) {
    BuildWithPanels(1);
    WinAndOpenPanel();
    Frames(0.3f);
    ASSERT_TRUE(bonusButton->Click());
    engine.RunFrames(1);
    float frozen = needle->value();
    ASSERT_TRUE(net().presenting());
    net().Close();
    Frames(1.f);
    // The 200 of the win stays; only the bonus is withheld.
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 200);
    EXPECT_EQ(needle->value(), frozen);
    EXPECT_TRUE(bonusButton->interactable);
    EXPECT_TRUE(loads.empty());
}

TEST_F(RewardedPanels, TheTryIsPaidEvenThoughTheNextLevelIsAlreadyLoading) {
    // Stored before the panel is built. With 2 stored, the payout selects character 3 and the try
    // count reads 3.
    PlayerSelectionPrefs::SetTryPlayer(2);
    BuildWithPanels(1);
    WinAndOpenPanel();
    ASSERT_TRUE(tryButton->Click());
    engine.RunFrames(1);
    // The load has been asked for while the ad is still on screen, so the payout must not depend
    // on the panel waiting for it.
    ASSERT_FALSE(loads.empty());
    WatchToTheEnd();
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 3);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerTry(), 3);
}

TEST_F(RewardedPanels, AWatchedReviveBringsThePlayerBack) {
    BuildWithPanels(2);
    Die();
    Frames(2.f);
    ASSERT_TRUE(reviveButton->Click());
    engine.RunFrames(1);
    WatchToTheEnd();
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(player->gameObject().activeSelf());
    EXPECT_EQ(player->Health, 100);
    // About 8 s of the countdown were left, so ten more seconds would load the menu if it were
    // still running.
    Frames(10.f);
    EXPECT_TRUE(loads.empty());
}

TEST_F(RewardedPanels, TheExtraSpinAfterTheAdShowsTheFreeSpinAtOnce) {
    auto [free, ad] = SpinJustTaken();
    ASSERT_FALSE(free.gameObject().activeSelf());
    ASSERT_TRUE(ad.Click());
    engine.RunFrames(1);
    WatchToTheEnd();
    EXPECT_TRUE(free.gameObject().activeSelf());
    EXPECT_FALSE(ad.gameObject().activeSelf());
}

// The countdown runs out while the ad is still up (nothing holds the game here): the level counts
// as failed and the menu is on its way, so the reward that comes after revives nobody.
TEST_F(RewardedPanels, ARewardAfterTheCountdownRanOutRevivesNobody) {
    BuildWithPanels(2);
    Die();
    Frames(2.f);
    ASSERT_TRUE(reviveButton->Click());
    for (int f = 0; f < 900 && !failedReport->activeSelf(); ++f)
        engine.RunFrames(1);
    ASSERT_TRUE(failedReport->activeSelf());
    ASSERT_TRUE(net().presenting());
    std::vector<std::string> events;
    int sink = Trace::AddSink([&](const nlohmann::json& line) { events.push_back(line["event"]); });
    net().Reward();
    engine.RunFrames(1);
    Trace::RemoveSink(sink);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_reward"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "revive"), 0);
    EXPECT_FALSE(revive->ReviveOneTime);
    EXPECT_FALSE(revivePanel->activeSelf());
}

// A press and release twice within one frame on a rewarded button: the first tap's ad is shown,
// the second request is ignored (no other network is asked, nothing is reloaded under the ad on
// screen), and the ad that was watched pays. Each panel with either network first.
struct DoubleTap : RewardedPanels, ::testing::WithParamInterface<std::tuple<std::string, int>> {
    // Builds what the player sees and returns the rewarded button.
    Button* Open(const std::string& panel) {
        if (panel == "revive") {
            BuildWithPanels(2);
            Die();
            Frames(2.f);
            return reviveButton;
        }
        if (panel == "bonus") {
            BuildWithPanels(1);
            WinAndOpenPanel();
            Frames(0.3f);
            return bonusButton;
        }
        return &SpinJustTaken().ad;
    }
    bool Paid(const std::string& panel) {
        if (panel == "revive")
            return player->gameObject().activeSelf() && player->Health == 100;
        if (panel == "bonus")
            return GameCurrency::GetTotalCurrency() > 200;
        return engine.Find("SpinButton")->activeSelf();
    }
    void TearDown() override { RewardedPanels::TearDown(); }
};

TEST_P(DoubleTap, ShowsOneAdAndPaysItsReward) {
    const auto& [panel, priority] = GetParam();
    AdsHandler::AdsPriority_Reward = priority;
    std::vector<std::string> events;
    int sink = Trace::AddSink([&](const nlohmann::json& line) { events.push_back(line["event"]); });
    Button* button = Open(panel);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Click());
    button->Click();
    engine.RunFrames(1);
    Trace::RemoveSink(sink);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_show"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ad_request_ignored"), 1);
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->network, priority == 1 ? AdNetwork::Admob : AdNetwork::AppLovin);
    EXPECT_FALSE(Paid(panel));
    WatchToTheEnd();
    EXPECT_TRUE(Paid(panel));
}

INSTANTIATE_TEST_SUITE_P(RewardedButtons, DoubleTap,
                         ::testing::Combine(::testing::Values("revive", "bonus", "spin"),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::get<0>(info.param) +
                                    (std::get<1>(info.param) == 1 ? "_AdmobFirst" : "_AppLovinFirst");
                         });

} // namespace
} // namespace qs::test
