/*
 * Drives one AdsHandler on a simulated engine and checks when it loads, shows, retries and pays
 * for ads on AppLovin and AdMob. A test starts the service, answers its pending loads through
 * net(), asks for an ad and then plays that ad's reward, failure or close by hand, with frames in
 * between so that the handler can react. Loads are judged from net()'s history, whose size is
 * taken before the step under test. The priorities and the EnableTestIDS and CanAppOpen switches
 * are statics of AdsHandler, so the moment a test sets them, before or after start-up, is part of
 * what it checks.
 */
#include "AdsFixture.h"

#include <cmath>

namespace qs {
namespace {

using AdsHandlerTest = AdsFixture;

TEST_F(AdsHandlerTest, StartUpWaitsTwoSecondsThenInitialisesBothNetworksAndLoadsEveryFormat) {
    Add();
    // 1.9 s falls just short of the two-second wait and the 0.2 s below ends at 2.1 s, so the two
    // checks bracket the step. The singleton is already registered before either network is
    // initialised.
    Seconds(1.9);
    EXPECT_FALSE(ads->appLovin().IsInitialized());
    EXPECT_FALSE(ads->admob().IsInitialized());
    EXPECT_EQ(AdsHandler::Singleton(), handler);
    Seconds(0.2);
    Frames(2);
    EXPECT_TRUE(ads->appLovin().IsInitialized());
    EXPECT_TRUE(ads->admob().IsInitialized());
    EXPECT_EQ(ads->appLovin().sdkKey(), std::string(86, 'K'));
    for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
            EXPECT_EQ(Pending(n, f), 1) << AdNetworkName(n) << " " << AdFormatName(f);
    // No app-open ad until the remote settings allow it.
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::AppOpen), 0);
    // The AppLovin banner and MREC, the AdMob adaptive banner and MREC are loading, all hidden.
    EXPECT_EQ(Pending(AdNetwork::AppLovin, AdFormat::Banner), 1);
    EXPECT_EQ(Pending(AdNetwork::AppLovin, AdFormat::MREC), 1);
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::Banner), 1);
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::MREC), 1);
    EXPECT_TRUE(handler->AdmobAdaptive);
    EXPECT_TRUE(handler->AdmobAdaptive->hidden());
}

TEST_F(AdsHandlerTest, ASecondServiceRemovesItselfAndTheFirstStaysRegistered) {
    Add();
    Frames(1);
    AdsHandler* first = handler;
    GameObject& other = engine->CreateGameObject("Other");
    other.AddComponent<AdsHandler>();
    // The duplicate is given two frames to go. Only its component is removed: the object that
    // carried it stays active, so anything else on it lives on.
    Frames(2);
    EXPECT_EQ(AdsHandler::Singleton(), first);
    EXPECT_FALSE(other.GetComponent<AdsHandler>());
    EXPECT_TRUE(other.activeSelf());
}

// Two reward signals of one ad, `gap` seconds apart.
TEST_F(AdsHandlerTest, TheRewardGuardPaysOnceWithinATenthOfASecond) {
    // `paid` is the number of callbacks expected from the two signals: 0.05 s lies inside the 0.1
    // s window and gives 1, 0.2 s lies outside and gives 2.
    struct Case {
        AdNetwork network;
        double gap;
        int paid;
    };
    for (Case c : {Case{AdNetwork::Admob, 0.05, 1}, Case{AdNetwork::Admob, 0.2, 2},
                   Case{AdNetwork::AppLovin, 0.05, 1}, Case{AdNetwork::AppLovin, 0.2, 2}}) {
        SCOPED_TRACE(std::string(AdNetworkName(c.network)) + " " + std::to_string(c.gap));
        // GoogleTest calls SetUp once before the body and TearDown once after it. Tearing down
        // first and then setting up keeps those calls paired while each case gets a fixture
        // without an earlier payment.
        TearDown();
        SetUp();
        // Priority 1 tries AdMob first and 2 tries AppLovin first. Both networks are filled below,
        // so this value alone decides which ad is presented.
        AdsHandler::AdsPriority_Reward = c.network == AdNetwork::Admob ? 1 : 2;
        Boot();
        FillFullScreen();
        int paid = 0;
        handler->SetReward([&] { ++paid; });
        handler->ShowReward();
        Frames(1);
        ASSERT_TRUE(net().presenting());
        EXPECT_EQ(net().presentation()->network, c.network);
        net().Reward();
        Seconds(c.gap);
        net().Reward();
        // The extra frames give a late second payment time to arrive before the count is compared.
        Frames(30);
        EXPECT_EQ(paid, c.paid);
        net().Close();
        Frames(1);
        // Closing re-loads the same format on the same network.
        EXPECT_EQ(Pending(c.network, AdFormat::Rewarded), 1);
    }
}

TEST_F(AdsHandlerTest, APriorityOtherThanOneOrTwoShowsNothingAndLoadsNothing) {
    // 0 and 3 are the neighbours of the two valid values, one on each side.
    for (int priority : {0, 3}) {
        SCOPED_TRACE(priority);
        TearDown();
        SetUp();
        Boot();
        // Set after Boot, so the start-up loads are already in the history when `loads` is taken
        // and a longer history can only come from the two requests.
        AdsHandler::AdsPriority_Reward = priority;
        AdsHandler::AdsPriority_Interstitial = priority;
        size_t loads = net().loadHistory().size();
        int paid = 0;
        handler->SetReward([&] { ++paid; });
        handler->ShowReward();
        handler->ShowInterstitial();
        // The delayed AppLovin check is an invoke scheduled by name, so it can be looked for
        // before it is due. Waiting 3 s afterwards outlasts its two-second delay and would catch a
        // load made under another name.
        EXPECT_FALSE(handler->IsInvoking("LoadAppLovinRewardedAdWithCheck"));
        Seconds(3);
        EXPECT_EQ(net().loadHistory().size(), loads);
        EXPECT_FALSE(net().presenting());
        EXPECT_EQ(paid, 0);
    }
}

TEST_F(AdsHandlerTest, EachFormatTriesTheNetworksInItsOwnOrder) {
    // The two formats get opposite orders, so a handler that used one priority for both would
    // present the wrong network in one of the two halves.
    AdsHandler::AdsPriority_Interstitial = 2;
    AdsHandler::AdsPriority_Reward = 1;
    Boot();
    FillFullScreen();
    handler->ShowInterstitial();
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->network, AdNetwork::AppLovin);
    EXPECT_EQ(net().presentation()->format, AdFormat::Interstitial);
    // The first ad has to be off the screen before the next request, or presentation() would still
    // describe the interstitial.
    net().Close();
    Frames(1);
    handler->ShowReward();
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->network, AdNetwork::Admob);
    EXPECT_EQ(net().presentation()->format, AdFormat::Rewarded);
}

TEST_F(AdsHandlerTest, WithBothNetworksEmptyARequestLoadsAdmobAtOnceAndChecksAppLovinTwoSecondsLater) {
    for (bool appLovinReadyByThen : {false, true}) {
        TearDown();
        SetUp();
        Boot();
        // AppLovin's first load and its retry 2 s later both fail (the next retry is 4 s away);
        // AdMob's load fails and is retried at once.
        net().FailLoad(AdNetwork::AppLovin, AdFormat::Rewarded);
        net().FailLoad(AdNetwork::Admob, AdFormat::Rewarded);
        // 2.1 s reaches past AppLovin's first retry, so there is a second load to fail. The
        // following retry is then 4 s away, beyond the 2.1 s watched below, and cannot be mistaken
        // for the delayed check.
        Seconds(2.1);
        net().FailLoad(AdNetwork::AppLovin, AdFormat::Rewarded);
        Frames(1);
        // Taken after the failures and their retries, so that only loads caused by the request are
        // counted.
        size_t from = net().loadHistory().size();
        handler->ShowReward();
        EXPECT_EQ(LoadsSince(from, AdNetwork::Admob, AdFormat::Rewarded), 1);
        EXPECT_EQ(LoadsSince(from, AdNetwork::AppLovin, AdFormat::Rewarded), 0);
        // In the second pass AppLovin has an ad by the time of the check, which must then make no
        // load. The history size is taken again because the load made by hand here would otherwise
        // count.
        if (appLovinReadyByThen) {
            // An ad arrives on AppLovin before the check.
            ads->appLovin().LoadRewardedAd(handler->AppLovinRewardedID);
            net().CompleteLoad(AdNetwork::AppLovin, AdFormat::Rewarded);
            Frames(1);
            from = net().loadHistory().size();
        }
        Seconds(1.9);
        EXPECT_EQ(LoadsSince(from, AdNetwork::AppLovin, AdFormat::Rewarded), 0);
        Seconds(0.2);
        EXPECT_EQ(LoadsSince(from, AdNetwork::AppLovin, AdFormat::Rewarded), appLovinReadyByThen ? 0 : 1);
        // Even with an AppLovin ad ready, the check does not present it: the request that found
        // both networks empty has ended, and the player has to ask again.
        EXPECT_FALSE(net().presenting());
    }
}

TEST_F(AdsHandlerTest, AppLovinLoadFailuresBackOffUpToAMinuteAndOneSuccessResets) {
    Boot();
    // Collects the times at which AppLovin interstitials were requested, starting with the load
    // made at start-up.
    auto loadTimes = [&] {
        std::vector<double> t;
        for (auto& r : net().loadHistory())
            if (r.network == AdNetwork::AppLovin && r.format == AdFormat::Interstitial)
                t.push_back(r.time);
        return t;
    };
    // Fails every load as soon as it is made, seven times in a row.
    auto failUntil = [&](size_t loads) {
        // The count rises only when the handler asks again, so the loop steps through the whole
        // back-off. Stopping at eight loads means seven failures, with the eighth load still
        // pending for the success below.
        while (loadTimes().size() < loads) {
            if (Pending(AdNetwork::AppLovin, AdFormat::Interstitial))
                net().FailLoad(AdNetwork::AppLovin, AdFormat::Interstitial);
            Frames(1);
        }
    };
    failUntil(8);
    std::vector<double> t = loadTimes();
    std::vector<double> gaps;
    // Rounded because a retry runs on a frame, a little after its delay is up. The delay doubles
    // with each failure, 2 s after the first and 64 s after the sixth, and stays at 64 s for the
    // seventh although the attempt count goes on to 7.
    for (size_t i = 1; i < t.size(); ++i)
        gaps.push_back(std::round(t[i] - t[i - 1]));
    EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(handler->AppLovinInterstitialRetryAttempt, 7);
    net().CompleteLoad(AdNetwork::AppLovin, AdFormat::Interstitial);
    Frames(1);
    EXPECT_EQ(handler->AppLovinInterstitialRetryAttempt, 0);
    // The ad is shown and closed; the next load fails, and the sequence starts again.
    AdsHandler::AdsPriority_Interstitial = 2;
    handler->ShowInterstitial();
    ASSERT_TRUE(net().presenting());
    net().Close();
    Frames(1);
    // This is the load made when the ad closed. With the count back at 0 its failure waits 2 s
    // again, not 64 s, and the checks at 1.9 s and 2.1 s bracket that.
    net().FailLoad(AdNetwork::AppLovin, AdFormat::Interstitial);
    Frames(1);
    size_t before = loadTimes().size();
    Seconds(1.9);
    EXPECT_EQ(loadTimes().size(), before);
    Seconds(0.2);
    EXPECT_EQ(loadTimes().size(), before + 1);
}

TEST_F(AdsHandlerTest, AdmobLoadFailuresReloadAtOnceWithoutACount) {
    Boot();
    // The outcomes alternate from NoFill to Fail, so both kinds must lead to a reload within one
    // frame. Exactly one pending load on each pass also shows that reloads do not pile up.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Pending(AdNetwork::Admob, AdFormat::Interstitial), 1);
        net().FailLoad(AdNetwork::Admob, AdFormat::Interstitial,
                       i % 2 ? AdLoadOutcome::Fail : AdLoadOutcome::NoFill);
        Frames(1);
    }
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::Interstitial), 1);
    // A memory-critical device stops the chain.
    bridge.SetRamMiB(4000, 100);
    // With 100 MiB of RAM available this failure must not lead to a reload, so nothing is pending
    // a frame later.
    net().FailLoad(AdNetwork::Admob, AdFormat::Interstitial);
    Frames(1);
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::Interstitial), 0);
}

TEST_F(AdsHandlerTest, TestIdsApplyOnlyWhenSwitchedOnBeforeTheInitialisationStep) {
    struct Case {
        double switchAt;
        bool swapped;
    };
    // The initialisation step comes two seconds after the start: switching at 1.0 s is in time, at
    // 3.0 s too late. Both cases then run on to 4.0 s, so they are compared at the same age.
    for (Case c : {Case{1.0, true}, Case{3.0, false}}) {
        TearDown();
        SetUp();
        Add();
        Seconds(c.switchAt);
        AdsHandler::EnableTestIDS = true;
        Seconds(4.0 - c.switchAt);
        FillFullScreen();
        std::string rewarded =
            c.swapped ? "ca-app-pub-3940256099942544/5224354917" : TestAdUnits().AdmobRewardedID;
        EXPECT_EQ(handler->AdmobRewardedID, rewarded);
        EXPECT_EQ(handler->AdmobInterstitialID,
                  c.swapped ? "ca-app-pub-3940256099942544/1033173712" : TestAdUnits().AdmobInterstitialID);
        EXPECT_EQ(handler->AdmobMRECID,
                  c.swapped ? "ca-app-pub-3940256099942544/6300978111" : TestAdUnits().AdmobMRECID);
        // The swap covers AdMob's ids only; AppLovin's stay as configured in both cases.
        EXPECT_EQ(handler->AppLovinRewardedID, TestAdUnits().AppLovinRewardedID);
        handler->ShowReward();
        ASSERT_TRUE(net().presenting());
        // The id of the ad the player sees: the next load after the swap uses the sample id.
        net().Close();
        Frames(1);
        EXPECT_EQ(net().loadHistory().back().adUnitId, rewarded);
    }
}

TEST_F(AdsHandlerTest, TheAppOpenAdShowsOnlyWhenAllowedBeforeAdmobHasInitialised) {
    struct Case {
        double allowAt;
        bool shown;
    };
    for (Case c : {Case{1.0, true}, Case{3.0, false}}) {
        TearDown();
        SetUp();
        Add();
        Seconds(c.allowAt);
        AdsHandler::CanAppOpen = true;
        // Both cases are examined 4 s after the start. Allowing at 1.0 s precedes AdMob's
        // initialisation, which makes the load; allowing at 3.0 s comes after it, and nothing
        // loads later.
        Seconds(4.0 - c.allowAt);
        EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::AppOpen), c.shown ? 1 : 0);
        net().CompleteAll(AdNetwork::Admob, AdFormat::AppOpen);
        Frames(1);
        // No show call is made here: the app-open ad presents itself as soon as its load
        // completes.
        EXPECT_EQ(net().presenting(), c.shown);
        if (c.shown) {
            EXPECT_EQ(net().presentation()->format, AdFormat::AppOpen);
            net().Close();
            Frames(2);
            // A shown app-open ad is not re-loaded.
            EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::AppOpen), 0);
        }
    }
}

TEST_F(AdsHandlerTest, ADisplayFailureReloadsThatNetworkPaysNothingAndDoesNotTryTheOther) {
    Boot();
    FillFullScreen();
    int paid = 0;
    handler->SetReward([&] { ++paid; });
    handler->ShowReward();
    ASSERT_TRUE(net().presenting());
    // Taken while the ad is on screen, so the only loads counted are those that follow the display
    // failure.
    size_t from = net().loadHistory().size();
    net().FailDisplay();
    Frames(2);
    EXPECT_EQ(paid, 0);
    EXPECT_FALSE(net().presenting());
    EXPECT_EQ(LoadsSince(from, AdNetwork::Admob, AdFormat::Rewarded), 1);
    EXPECT_EQ(LoadsSince(from, AdNetwork::AppLovin, AdFormat::Rewarded), 0);
    // AppLovin's ad is still there for the next request.
    EXPECT_TRUE(ads->appLovin().IsRewardedAdReady(handler->AppLovinRewardedID));
}

TEST_F(AdsHandlerTest, AHandedOverEventIsHeldAndALaterCallbackJoinsIt) {
    Boot();
    FillFullScreen();
    std::vector<std::string> calls;
    SimpleEvent panelEvent;
    panelEvent.AddPersistentListener([&] { calls.push_back("scene"); });
    handler->SetReward(&panelEvent);
    EXPECT_EQ(handler->RewardEvent, &panelEvent);
    // The callback joins the held event as a runtime listener instead of replacing it, so the
    // reward runs the persistent listener first and the callback second.
    handler->SetReward([&] { calls.push_back("callback"); });
    EXPECT_EQ(handler->RewardEvent, &panelEvent);
    handler->ShowReward();
    net().Reward();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "callback"}));
    // The callback stays until the next SetReward; a missing event keeps the held one, emptied.
    EXPECT_EQ(panelEvent.runtimeListenerCount(), 1);
    handler->SetReward(nullptr);
    EXPECT_EQ(handler->RewardEvent, &panelEvent);
    EXPECT_EQ(panelEvent.runtimeListenerCount(), 0);
    // Emptying removes runtime listeners only. The one left is the persistent "scene" listener,
    // which belongs to the event's owner.
    EXPECT_EQ(panelEvent.listenerCount(), 1);
}

TEST_F(AdsHandlerTest, AnEventWhoseOwnerIsGoneIsNotFired) {
    Boot();
    FillFullScreen();
    // The event is a member of its owner, so it is destroyed with the panel and the handler's
    // pointer to it is left dangling.
    struct Panel : Object {
        SimpleEvent reward;
    };
    auto panel = std::make_unique<Panel>();
    int paid = 0;
    panel->reward.AddPersistentListener([&] { ++paid; });
    // The second argument names the owner whose life the handler has to check before it fires the
    // event.
    handler->SetReward(&panel->reward, panel.get());
    handler->ShowReward();
    panel.reset();
    net().Reward();
    Frames(1);
    EXPECT_EQ(paid, 0);
    // The pointer keeps its old value, so comparing RewardEvent with null cannot tell that the
    // event is gone; only the owner can.
    EXPECT_NE(handler->RewardEvent, nullptr);
}

TEST_F(AdsHandlerTest, TheServiceSurvivesSceneChangesAndAFreshEngineStartsWithoutOne) {
    engine->scenes().SetBuildList({{"A", [](Engine&) {}}, {"B", [](Engine&) {}}});
    engine->scenes().LoadScene(0);
    Frames(1);
    Boot();
    engine->scenes().LoadScene(1);
    Frames(2);
    EXPECT_EQ(AdsHandler::Singleton(), handler);
    // Destroying the engine must clear the static singleton too, or a later engine would find a
    // handler that no longer exists. A new engine is put back before the fixture's TearDown.
    engine.reset();
    EXPECT_EQ(AdsHandler::Singleton(), nullptr);
    engine = std::make_unique<Engine>();
}

} // namespace
} // namespace qs
