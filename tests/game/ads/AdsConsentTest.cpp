// The ad service held back while a question about the player's data is open: nothing of either
// network starts, and no full-screen ad goes on screen, over the scripted networks.

#include "AdsFixture.h"
#include "game/ads/AdManager.h"

namespace qs {
namespace {

class AdsConsentTest : public AdsFixture {
protected:
    // The service with its consent hook on `pending`.
    void AddHeld() {
        Add();
        handler->ConsentPending = [this] { return pending; };
    }
    bool pending = true;
};

TEST_F(AdsConsentTest, NeitherNetworkStartsUntilTheQuestionsAreSettled) {
    AdsHandler::CanAppOpen = true;
    AddHeld();
    Seconds(10.0);
    // Requests through the facade are refused as well, so nothing loads on their account either.
    AdManager::ShowBanner(BannerPosition::Bottom);
    AdManager::ShowMREC(MRECPosition::BottomLeft);
    AdManager::ShowInterstitial();
    int paid = 0;
    AdManager::ShowRewarded([&paid] { ++paid; });
    Seconds(3.0);
    EXPECT_TRUE(net().loadHistory().empty());
    EXPECT_FALSE(net().presenting());

    // Settled: both networks start at once (the 2 s are long past) and the app-open ad shows.
    pending = false;
    Frames(3);
    for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
            EXPECT_EQ(Pending(n, f), 1);
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::AppOpen), 1);
    net().CompleteAll(AdNetwork::Admob, AdFormat::AppOpen);
    Frames(1);
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->format, AdFormat::AppOpen);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdsConsentTest, NoFullScreenAdGoesOnScreenWhileAQuestionIsOpen) {
    struct Case {
        const char* name;
        std::function<void(AdsHandler&)> show;
    };
    const Case cases[] = {
        {"interstitial", [](AdsHandler&) { AdManager::ShowInterstitial(); }},
        {"rewarded", [](AdsHandler&) { AdManager::ShowRewarded([] {}); }},
        {"applovin app-open", [](AdsHandler& h) { h.ApplovinOnPause(false); }},
        {"admob app-open",
         [this](AdsHandler&) {
             net().CompleteAll(AdNetwork::Admob, AdFormat::AppOpen);
             Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdsHandler::CanAppOpen = true;
        pending = false;
        AddHeld();
        Seconds(2.0);
        Frames(3);
        // Everything ready but AdMob's app-open ad, whose answer is still to come.
        handler->LoadAppLovinOpenAppAd();
        Frames(1);
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
                net().CompleteAll(n, f);
        net().CompleteAll(AdNetwork::AppLovin, AdFormat::AppOpen);
        Frames(1);
        ASSERT_FALSE(net().presenting());
        ASSERT_EQ(Pending(AdNetwork::Admob, AdFormat::AppOpen), 1);

        // A question comes up (the consent form shown again); whatever is ready stays off the screen.
        pending = true;
        c.show(*handler);
        Frames(2);
        EXPECT_FALSE(net().presenting());
    }
}

} // namespace
} // namespace qs
