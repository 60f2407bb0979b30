// A whole session from a fresh install through the real boot, menu and levels, with the
// rewarded ads answered by the simulated networks: the tutorial won and its bonus taken at
// x5, a character bought, two more levels won, a mission claimed and the free spin taken; a
// launch 25 hours later finds the free spin again. The wallet in the store equals what the
// resource events add up to, and every coin movement is reported exactly once. The menu's gift
// pays its stated coins after a rewarded ad.

#include "ShellFixture.h"
#include "engine/platform/Application.h"
#include "game/ads/AdUnitSettings.h"
#include "game/ads/AdsHandler.h"
#include "game/ads/MemoryChecker.h"
#include "game/enemies/EnemyAI.h"
#include "game/level/InGameManager.h"
#include "game/meta/SpinWheel.h"
#include "game/progress/GameCurrency.h"
#include "game/progress/MissionsPrefs.h"
#include "game/progress/PlayerSelectionPrefs.h"
#include "sdk/ads/sim/SimulatedAds.h"
#include "sdk/bridge/FakeJavaBridge.h"
#include "tests/game/ads/AdsFixture.h"

#include <chrono>

namespace qs::test {
namespace {

using namespace std::chrono_literals;

struct MetaSession : ShellFixture {
    std::chrono::system_clock::time_point now =
        std::chrono::sys_days(std::chrono::year(2026) / 3 / 14) + std::chrono::hours(9);
    std::unique_ptr<SimulatedAds> ads;

    void TearDown() override {
        ShellFixture::TearDown();
        ads.reset();
    }

    // A launch with the ad service in it, answered by the scripted networks.
    void LaunchWithAds() {
        Launch(0);
        Application::SetClock([this] { return now; });
        AdUnitSettings::Use(TestAdUnits());
        ads = std::make_unique<SimulatedAds>(AdInventory{}, AdDriverMode::Scripted);
        ads->Install(*engine);
        GameObject& service = engine->CreateGameObject("AdsHandler");
        service.AddComponent<AdsHandler>();
        engine->DontDestroyOnLoad(service);
        Frames(2);
        if (Shown("PrivacyPolicyPanel")) {
            ASSERT_TRUE(Click("Accept"));
        }
        ASSERT_TRUE(FramesUntil([this] { return scene() == 1 && !Shown("LoadingPanel"); }));
        FillRewarded();
    }
    void FillRewarded() {
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            ads->controller().CompleteAll(n, AdFormat::Rewarded);
        Frames(1);
    }
    void WatchAd() {
        ASSERT_TRUE(FramesUntil([this] { return ads->controller().presenting(); }, 60));
        ads->controller().Reward();
        Frames(1);
        ads->controller().Close();
        Frames(2);
        FillRewarded();
    }
    // Play from the menu, tap through the loader, and take every guard down the way the
    // player controller does; the win panel is up when this returns.
    void PlayAndWin() {
        ASSERT_TRUE(Click("Play"));
        ASSERT_TRUE(FramesUntil([this] { return Click("TapToContinue"); }));
        ASSERT_TRUE(FramesUntil([this] { return scene() >= 2 && InGameManager::instance; }));
        Frames(30);
        InGameManager& manager = *InGameManager::instance;
        auto enemies = manager.enemies;
        for (auto& enemy : enemies) {
            if (EnemyAI* e = enemy.get()) {
                e->gameObject().SetActive(false);
                manager.RemoveEnemy(e);
            }
            Frames(10);
        }
        ASSERT_TRUE(FramesUntil([this] { return Shown("WinPanel"); }, 300));
    }
    void BackToMenu(const std::string& button) {
        ASSERT_TRUE(Click(button));
        ASSERT_TRUE(FramesUntil([this] { return scene() == 1 && !Shown("LoadingPanel"); }));
    }
    // Sum of the resource events on the trace: sources add, sinks take away.
    int ResourceTotal(std::vector<std::string>* movements = nullptr) const {
        double total = 0;
        for (auto& l : trace) {
            if (l["event"] != "analytics" || l.value("kind", "") != "resource")
                continue;
            double amount = l["amount"].get<double>();
            bool sink = l["flow"] == "Sink";
            total += sink ? -amount : amount;
            if (movements)
                movements->push_back(l["itemType"].get<std::string>() + " " +
                                     std::to_string(static_cast<int>(amount)));
        }
        return static_cast<int>(total);
    }
};

TEST_F(MetaSession, FromAFreshInstallToTheNextDaysFreeSpin) {
    LaunchWithAds();
    // The tutorial, won at full health, and its bonus taken with the needle in the x5 zone.
    PlayAndWin();
    int win = InGameManager::instance->GetWinCoins();
    ASSERT_GT(win, 0);
    std::string five = std::to_string(5 * win);
    ASSERT_TRUE(FramesUntil([&] { return TextOf("ShowMultiplyerText") == five; }, 120));
    ASSERT_TRUE(Click("BonusButton"));
    WatchAd();
    ASSERT_TRUE(FramesUntil([this] { return scene() == 1 && !Shown("LoadingPanel"); }));
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 5 * win);

    // A character bought in the shop.
    ASSERT_TRUE(Click("ShopButton"));
    Frames(2);
    ASSERT_TRUE(Click("BuyButton"));
    Seconds(3.5f);
    EXPECT_EQ(PlayerSelectionPrefs::TotalPlayerUnlock(), 1);
    EXPECT_EQ(PlayerSelectionPrefs::GetSelectedPlayer(), 1);
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), 5 * win - 500);
    ASSERT_TRUE(Click("CloseButton"));
    Frames(2);

    // More levels, and the kill mission claimed once five guards are down.
    int levelsWon = 1;
    for (int i = 0; i < 4 && MissionsPrefs::GetKillCount() < 5; ++i) {
        PlayAndWin();
        ++levelsWon;
        BackToMenu("NoThanksButton");
    }
    ASSERT_GE(MissionsPrefs::GetKillCount(), 5);
    int beforeClaim = GameCurrency::GetTotalCurrency();
    ASSERT_TRUE(Click("MissionsButton"));
    Frames(2);
    ASSERT_TRUE(Click("Mission1ClaimButton"));
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), beforeClaim + 250);
    EXPECT_EQ(TextOf("Mission1KillCountText"), "0/10");
    ASSERT_TRUE(Click("CloseButton"));
    Frames(2);

    // The day's free spin.
    ASSERT_TRUE(Click("SpinButton"));
    Frames(2);
    int beforeSpin = GameCurrency::GetTotalCurrency();
    ASSERT_TRUE(Click("FreeSpinButton"));
    Seconds(5.3f);
    EXPECT_GT(GameCurrency::GetTotalCurrency(), beforeSpin);
    EXPECT_FALSE(Shown("FreeSpinButton"));
    EXPECT_TRUE(Shown("SpinAdButton"));

    // What the store holds is what the reports add up to, each movement once.
    std::vector<std::string> movements;
    EXPECT_EQ(ResourceTotal(&movements), GameCurrency::GetTotalCurrency());
    ASSERT_GE(movements.size(), 6u);
    EXPECT_EQ(movements[0], "Win " + std::to_string(win));
    EXPECT_EQ(movements[1], "Video_Reward " + std::to_string(4 * win));
    EXPECT_EQ(movements[2], "Player_Buy 500");
    int wins = 0, claims = 0, spins = 0;
    for (auto& m : movements) {
        wins += m.rfind("Win ", 0) == 0;
        claims += m.rfind("Mission1Reward", 0) == 0;
        spins += m.rfind("Spin ", 0) == 0;
    }
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(wins, levelsWon) << "one report per level won";
    EXPECT_EQ(static_cast<int>(movements.size()), levelsWon + 4);

    // The next launch, 25 hours later: the free spin is back.
    int wallet = GameCurrency::GetTotalCurrency();
    now += 25h;
    LaunchWithAds();
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), wallet);
    ASSERT_TRUE(Click("SpinButton"));
    Frames(2);
    EXPECT_TRUE(Shown("FreeSpinButton"));
    EXPECT_FALSE(Shown("SpinAdButton"));
    Application::SetClock({});
    MemoryChecker::SetBridge(nullptr);
}

TEST_F(MetaSession, TheMenusGiftIsARewardedAdThatPaysTheCoinsItStates) {
    LaunchWithAds();
    // Interstitials ready as well: a tap that showed one instead would be seen.
    for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
        ads->controller().CompleteAll(n, AdFormat::Interstitial);
    Frames(1);
    EXPECT_EQ(TextOf("GiftButtonLabel"), "+100");
    EXPECT_EQ(TextOf("GiftButtonAdText"), "AD");
    const int before = GameCurrency::GetTotalCurrency();

    // Closed before its reward, the ad pays nothing.
    ASSERT_TRUE(Click("GiftButton"));
    ASSERT_TRUE(FramesUntil([this] { return ads->controller().presenting(); }, 60));
    EXPECT_EQ(ads->controller().presentation()->format, AdFormat::Rewarded);
    ads->controller().Close();
    Frames(2);
    FillRewarded();
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), before);

    // Watched to the end, it pays the stated 100, reported as every coin change is.
    ASSERT_TRUE(Click("GiftButton"));
    WatchAd();
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), before + 100);
    EXPECT_EQ(TextOf("CoinText"), std::to_string(before + 100));
    std::vector<std::string> movements;
    EXPECT_EQ(ResourceTotal(&movements), before + 100);
    EXPECT_EQ(movements, std::vector<std::string>{"Gift_Reward 100"});
    Application::SetClock({});
    MemoryChecker::SetBridge(nullptr);
}

} // namespace
} // namespace qs::test
