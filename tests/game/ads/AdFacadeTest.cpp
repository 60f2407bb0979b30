// The facade's gates and the placement components over the real ad service and the scripted networks.

#include "AdsFixture.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsCalling.h"
#include "game/ads/AdsCallingInter.h"
#include "game/ads/AdsTest.h"
#include "game/ads/Test.h"
#include "game/progress/GameCurrency.h"

namespace qs {
namespace {

// The helpers that the case tables use are public because their lambdas reach the fixture through
// an AdFacadeTest reference, and a protected member cannot be reached that way from a derived test
// class.
class AdFacadeTest : public AdsFixture {
public:
    bool Presenting() { return net().presenting(); }

    // The service booted with every full-screen ad, banner and MREC loaded.
    void Ready() {
        // Boot has to come first, since completing loads only answers requests already waiting.
        // The last frame lets the results arrive before a test asks for anything.
        Boot();
        FillFullScreen();
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            for (AdFormat f : {AdFormat::Banner, AdFormat::MREC})
                net().CompleteAll(n, f);
        Frames(1);
    }
    // Counts views of the format on both networks together. A loaded but hidden view adds 0, so
    // the count tells what is on screen rather than what is ready.
    int Visible(AdFormat format) const {
        int n = 0;
        for (const AdView* v : ads->simulator().views())
            n += v->format == format && v->visible();
        return n;
    }

protected:
    // Drops the second RAM figure from the 2000 MiB that SetUp gives to 100 and leaves the heap
    // figures alone. It can be called after the service has started, which is how the gate tests
    // use it.
    void CriticalMemory() { bridge.SetRamMiB(4000, 100); }
    // The mark is a size of the load history taken earlier, so loads before it, such as those of
    // start-up, are left out.
    int AdmobInterstitialLoadsSince(size_t mark) const {
        return LoadsSince(mark, AdNetwork::Admob, AdFormat::Interstitial);
    }
};

// The state a request meets, one obstacle at a time. The trace prints its integer value, so gate 2
// in a failure message is MemoryCritical.
enum class Gate { Open, MasterSwitchOff, MemoryCritical, NoService };

// Runs five kinds of request against four gates, 20 combinations, each on a freshly started
// service.
TEST_F(AdFacadeTest, EachShowRequestPassesItsGatesInOrder) {
    struct Case {
        const char* name;
        // Both ways of being paid are passed to every request, so one signature fits the whole
        // table; a request ignores what it does not use.
        std::function<void(int& paid, SimpleEvent& event)> request;
        // What a forwarded request leaves on screen.
        std::function<bool(AdFacadeTest&)> shown;
        // True for the two rewarded requests only: they still go out with the master switch off,
        // while banners, MRECs and interstitials stop.
        bool ignoresMasterSwitch;
    };
    const Case cases[] = {
        {"banner", [](int&, SimpleEvent&) { AdManager::ShowBanner(BannerPosition::Bottom); },
         [](AdFacadeTest& t) { return t.Visible(AdFormat::Banner) > 0; }, false},
        {"MREC", [](int&, SimpleEvent&) { AdManager::ShowMREC(MRECPosition::BottomLeft); },
         [](AdFacadeTest& t) { return t.Visible(AdFormat::MREC) > 0; }, false},
        {"interstitial", [](int&, SimpleEvent&) { AdManager::ShowInterstitial(); },
         [](AdFacadeTest& t) { return t.Presenting(); }, false},
        {"rewarded callback", [](int& paid, SimpleEvent&) { AdManager::ShowRewarded([&paid] { ++paid; }); },
         [](AdFacadeTest& t) { return t.Presenting(); }, true},
        {"rewarded event", [](int&, SimpleEvent& event) { AdManager::ShowRewarded(event); },
         [](AdFacadeTest& t) { return t.Presenting(); }, true},
    };
    for (const Case& c : cases) {
        for (Gate gate : {Gate::Open, Gate::MasterSwitchOff, Gate::MemoryCritical, Gate::NoService}) {
            SCOPED_TRACE(std::string(c.name) + " gate " + std::to_string(static_cast<int>(gate)));
            // Rebuilds the engine and the networks and resets the switches, so a closed gate
            // cannot leak into the next combination. TearDown comes first because the test
            // framework has already run SetUp once.
            TearDown();
            SetUp();
            Ready();
            // Loaded banners start hidden, so a visible one later can only come from the request.
            ASSERT_EQ(Visible(AdFormat::Banner), 0);
            if (gate == Gate::MasterSwitchOff)
                AdsHandler::EnableAllAds = false;
            if (gate == Gate::MemoryCritical)
                CriticalMemory();
            if (gate == Gate::NoService) {
                // The frame lets the destruction go through, so the request finds no service
                // instead of one about to go.
                engine->Destroy(handler->gameObject());
                Frames(1);
            }
            int paid = 0;
            SimpleEvent event;
            // The event raises the same counter as the callback, so one expectation covers both
            // rewarded forms.
            event.AddPersistentListener([&paid] { ++paid; });
            c.request(paid, event);
            Frames(1);
            // With the master switch off this is true for "rewarded event" and false for "banner".
            // With critical memory or no service it is false for all five.
            bool forwarded = gate == Gate::Open || (gate == Gate::MasterSwitchOff && c.ignoresMasterSwitch);
            EXPECT_EQ(c.shown(*this), forwarded);
            // An interstitial on screen gets the reward signal too, which checks that it pays
            // nothing.
            if (net().presenting()) {
                net().Reward();
                Frames(1);
            }
            // Searching backwards from position 0 makes this a prefix test, so it matches
            // "rewarded callback" and "rewarded event".
            bool rewarded = std::string(c.name).rfind("rewarded", 0) == 0;
            EXPECT_EQ(paid, forwarded && rewarded ? 1 : 0);
        }
    }
}

// Views are shown while every gate is open and the gate closes only afterwards. Closing it first
// would refuse the show requests and leave nothing to hide.
TEST_F(AdFacadeTest, HidingWorksWhateverTheSwitchAndTheMemory) {
    for (Gate gate : {Gate::Open, Gate::MasterSwitchOff, Gate::MemoryCritical}) {
        SCOPED_TRACE(static_cast<int>(gate));
        TearDown();
        SetUp();
        Ready();
        AdManager::ShowBanner(BannerPosition::Top);
        AdManager::ShowMREC(MRECPosition::TopLeft);
        Frames(1);
        ASSERT_GT(Visible(AdFormat::Banner), 0);
        ASSERT_GT(Visible(AdFormat::MREC), 0);
        if (gate == Gate::MasterSwitchOff)
            AdsHandler::EnableAllAds = false;
        if (gate == Gate::MemoryCritical)
            CriticalMemory();
        AdManager::HideBanner();
        AdManager::HideMREC();
        Frames(1);
        EXPECT_EQ(Visible(AdFormat::Banner), 0);
        EXPECT_EQ(Visible(AdFormat::MREC), 0);
    }
}

TEST_F(AdFacadeTest, AnInterstitialRequestWithNothingReadyIsStillForwarded) {
    Boot();
    // Taken after start-up, whose own loads are still waiting unanswered, so only loads caused by
    // the request count.
    size_t mark = net().loadHistory().size();
    AdManager::ShowInterstitial();
    Frames(1);
    EXPECT_FALSE(net().presenting());
    // The service looked for an ad: AdMob was asked for a fresh one at once.
    EXPECT_EQ(AdmobInterstitialLoadsSince(mark), 1);
}

TEST_F(AdFacadeTest, ARewardedCallbackWhoseOwnerIsGoneIsNotPaid) {
    Ready();
    GameObject& panel = engine->CreateGameObject("Panel");
    // Any component would serve as the owner; what matters is that it goes away together with its
    // panel.
    auto& owner = panel.AddComponent<AdsCallingInter>();
    int paid = 0;
    AdManager::ShowRewarded([&paid] { ++paid; }, &owner);
    Frames(1);
    ASSERT_TRUE(net().presenting());
    // The ad is already on screen when its owner goes. The frame completes the destruction before
    // the network signals the reward, so the check for a living owner has to happen at payment and
    // not only at the request.
    engine->Destroy(panel);
    Frames(1);
    net().Reward();
    Frames(1);
    EXPECT_EQ(paid, 0);
}

// An AdsCalling set to ask for an interstitial; each request makes AdMob load afresh when none is ready.
class AdsCallingTest : public AdFacadeTest {
protected:
    // The object is inactive while the component is added and set up, so Awake and OnEnable cannot
    // run with the default moment. A test of an automatic moment must activate the object itself;
    // CallAd can be called directly without that.
    AdsCalling& MakeCalling(CallInvokeAt at, AdType type = AdType::Instertitial,
                            BannerCall bannerCall = BannerCall::ShowBanner) {
        GameObject& object = engine->CreateGameObject("AdsCalling");
        object.SetActive(false);
        auto& calling = object.AddComponent<AdsCalling>();
        calling.adCallingType.adType = type;
        calling.adCallingType.bannerCall = bannerCall;
        calling.adCallingType.callInvokeAt = at;
        return calling;
    }
    void TearDown() override {
        // The flag is static and outlives the engine, so it is put back here in case a test ends
        // with it false.
        AdsCalling::WillCallAfterSplash = true;
        AdFacadeTest::TearDown();
    }
};

TEST_F(AdsCallingTest, EachMomentMakesOneRequestPerOccurrence) {
    struct Case {
        CallInvokeAt at;
        int afterCreate; // requests after the object is enabled and has run a frame
        int afterCycles; // after three more disable/enable cycles
        int afterDestroy;
    };
    // OnEnable gives 1 + 3 = 4 requests. OnDisable gives none at first, 3 from the cycles and a
    // fourth because destroying an active object disables it too. Awake and Start happen once
    // however often the object is switched.
    const Case cases[] = {
        {CallInvokeAt::OnAwake, 1, 1, 1},   {CallInvokeAt::OnEnable, 1, 4, 4},
        {CallInvokeAt::OnStart, 1, 1, 1},   {CallInvokeAt::OnDisable, 0, 3, 4},
        {CallInvokeAt::OnDestory, 0, 0, 1}, {CallInvokeAt::Manually, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.at));
        TearDown();
        SetUp();
        Boot();
        size_t mark = net().loadHistory().size();
        AdsCalling& calling = MakeCalling(c.at);
        GameObject& object = calling.gameObject();
        object.SetActive(true);
        Frames(1);
        EXPECT_EQ(AdmobInterstitialLoadsSince(mark), c.afterCreate);
        // Each cycle ends with the object active again, which the count after destruction relies
        // on.
        for (int i = 0; i < 3; ++i) {
            object.SetActive(false);
            Frames(1);
            object.SetActive(true);
            Frames(1);
        }
        EXPECT_EQ(AdmobInterstitialLoadsSince(mark), c.afterCycles);
        engine->Destroy(object);
        Frames(1);
        EXPECT_EQ(AdmobInterstitialLoadsSince(mark), c.afterDestroy);
    }
}

TEST_F(AdsCallingTest, ManuallyActsOnlyWhenCalled) {
    Boot();
    size_t mark = net().loadHistory().size();
    AdsCalling& calling = MakeCalling(CallInvokeAt::Manually);
    calling.gameObject().SetActive(true);
    Frames(5);
    EXPECT_EQ(AdmobInterstitialLoadsSince(mark), 0);
    calling.CallAd();
    Frames(1);
    EXPECT_EQ(AdmobInterstitialLoadsSince(mark), 1);
}

// The flag is shared, so whichever component calls first uses it up. Here the second one's call is
// swallowed and sets the flag back to true, and the first one's call then goes through.
TEST_F(AdsCallingTest, TheSplashFlagSkipsOneCallOfAnyComponent) {
    Boot();
    size_t mark = net().loadHistory().size();
    AdsCalling& first = MakeCalling(CallInvokeAt::Manually);
    AdsCalling& second = MakeCalling(CallInvokeAt::Manually);
    AdsCalling::WillCallAfterSplash = false;
    second.CallAd();
    Frames(1);
    EXPECT_EQ(AdmobInterstitialLoadsSince(mark), 0);
    EXPECT_TRUE(AdsCalling::WillCallAfterSplash);
    first.CallAd();
    Frames(1);
    EXPECT_EQ(AdmobInterstitialLoadsSince(mark), 1);
}

TEST_F(AdsCallingTest, BannerCallsByTypeAndTheAdaptiveBannerAlwaysShows) {
    struct Case {
        AdType type;
        BannerCall call;
        bool visibleAfter;
    };
    // The values 7 and 9 match no named type or call and must show nothing. The adaptive type
    // ignores its banner call, so even HideBanner shows a banner.
    const Case cases[] = {
        {AdType::Banner, BannerCall::ShowBanner, true},
        {AdType::Banner, BannerCall::HideBanner, false},
        {AdType::AdapdiveBanner, BannerCall::HideBanner, true},
        {AdType::AdapdiveBanner, BannerCall::ShowBanner, true},
        {static_cast<AdType>(7), BannerCall::ShowBanner, false},
        {AdType::Banner, static_cast<BannerCall>(9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" +
                     std::to_string(static_cast<int>(c.call)));
        TearDown();
        SetUp();
        Ready();
        AdsCalling& calling = MakeCalling(CallInvokeAt::Manually, c.type, c.call);
        calling.CallAd();
        Frames(1);
        EXPECT_EQ(Visible(AdFormat::Banner) > 0, c.visibleAfter);
    }
}

TEST_F(AdsCallingTest, ARewardCallingPaysItsSceneListeners) {
    Ready();
    AdsCalling& calling = MakeCalling(CallInvokeAt::Manually, AdType::Reward);
    int paid = 0;
    calling.adCallingType.RewardEvent.AddPersistentListener([&paid] { ++paid; });
    calling.CallAd();
    Frames(1);
    ASSERT_TRUE(net().presenting());
    net().Reward();
    Frames(1);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdFacadeTest, TheDebugPanelAndTheCoinButton) {
    Ready();
    GameObject& panel = engine->CreateGameObject("AdsTest");
    auto& debug = panel.AddComponent<AdsTest>();
    // Must exist before the reward arrives, as it is what catches the panel's log line.
    LogCapture log;
    debug.ShowRewarded();
    Frames(1);
    ASSERT_TRUE(net().presenting());
    net().Reward();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Get Reward"));
    // The rewarded ad has to leave the screen before the later full-screen request, and refilling
    // answers the loads waiting by then.
    net().Close();
    Frames(1);
    FillFullScreen();

    debug.ShowBanner();
    Frames(1);
    EXPECT_GT(Visible(AdFormat::Banner), 0);
    debug.HideBanner();
    debug.ShowMREC();
    Frames(1);
    EXPECT_EQ(Visible(AdFormat::Banner), 0);
    EXPECT_GT(Visible(AdFormat::MREC), 0);
    debug.HideMREC();
    Frames(1);
    EXPECT_EQ(Visible(AdFormat::MREC), 0);
    debug.ShowInterstitial();
    Frames(1);
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->format, AdFormat::Interstitial);
    net().Close();
    Frames(1);
    FillFullScreen();

    GameObject& coinButton = engine->CreateGameObject("TestCoins");
    auto& button = coinButton.AddComponent<Button>();
    // The name needs its namespace: inside a fixture, plain Test means the base class from the
    // test framework.
    auto& coins = coinButton.AddComponent<qs::Test>();
    Frames(1);
    // The reward is checked as a difference, so the starting balance does not matter: with 0
    // before, 250 is expected after.
    int before = GameCurrency::GetTotalCurrency();
    button.Click();
    Frames(1);
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->format, AdFormat::Rewarded);
    net().Reward();
    Frames(1);
    EXPECT_EQ(GameCurrency::GetTotalCurrency(), before + coins.AddCoins);
    EXPECT_EQ(coins.AddCoins, 250);
}

} // namespace
} // namespace qs
