/*
 * Runs the simulated AdMob and AppLovin networks inside a real Engine and checks what a game would
 * see of them: callbacks, events, ad views and errors. The fixture builds the simulator and the
 * engine together, and tests pass time in whole frames of 1/60 s, so a wait of 60 * 8 frames is 8
 * s. In inventory mode the AdInventory settings and seed decide the outcomes; in scripted mode the
 * test decides them through ScriptedAdController. The last tests use AdInventory alone, for its
 * commands, its load decisions and its JSON settings.
 */
#include "engine/core/Engine.h"
#include "engine/core/MainThreadDispatcher.h"
#include "sdk/ads/AdSdks.h"
#include "sdk/ads/sim/SimulatedAdmobBannerView.h"
#include "sdk/ads/sim/SimulatedAds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace qs {
namespace {

struct Owner : Object {};

// The simulated networks in a real engine loop; answers arrive at the start of a frame.
class AdSimulatorTest : public ::testing::Test {
protected:
    // Replaces both the simulator and the engine, so loops over cases can call it again for a
    // fresh start. It must come before Frames or LoadRewarded, because both pointers start out
    // null.
    void Make(AdInventorySettings settings = {}, AdDriverMode mode = AdDriverMode::Inventory,
              uint64_t seed = 1) {
        // The old engine goes first, while the simulator installed in it still exists.
        engine.reset();
        ads = std::make_unique<SimulatedAds>(AdInventory(settings, seed), mode);
        engine = std::make_unique<Engine>();
        ads->Install(*engine);
        // The dispatcher is reached through a static call and not through the engine, so its queue
        // is emptied before a test starts counting frames.
        MainThreadDispatcher::Drain();
    }
    void Frames(int n) { engine->RunFrames(n); }
    // Loads one AdMob rewarded ad and returns what came back.
    struct LoadResult {
        // Stays -1 until the callback runs, which tells no answer apart from an answer without an
        // ad.
        int frame = -1;
        std::shared_ptr<AdmobRewarded> ad;
        std::optional<AdmobAdError> error;
        std::thread::id thread;
    };
    // Asks for the ad and then runs the given number of frames, so the caller chooses how long to
    // wait for the answer.
    LoadResult LoadRewarded(int frames, const Object* owner = nullptr) {
        LoadResult r;
        ads->admob().LoadRewardedAd(
            "ca-app-pub-1234567890123456/1234567890", {},
            [&](std::shared_ptr<AdmobRewarded> ad, std::optional<AdmobAdError> e) {
                r.frame = int(engine->timeState().frameCount);
                r.ad = ad;
                r.error = e;
                r.thread = std::this_thread::get_id();
            },
            owner);
        Frames(frames);
        return r;
    }

    // Declared before the engine because members are destroyed in reverse order: the engine goes
    // first here too, as in Make.
    std::unique_ptr<SimulatedAds> ads;
    std::unique_ptr<Engine> engine;
};

TEST_F(AdSimulatorTest, AnswersComeAfterTheLatencyOnTheMainThreadThroughTheDispatcher) {
    AdInventorySettings s;
    // unit returns a reference into the settings, so this changes one pair of network and format
    // and leaves the rest at their defaults.
    s.unit(AdNetwork::Admob, AdFormat::Rewarded).latency = 0.5f;
    Make(s);
    LoadResult r = LoadRewarded(40);
    // Due after 30 frames of 1/60 s, handed over at the end of that frame, run at the start of the next.
    EXPECT_EQ(r.frame, 31);
    ASSERT_TRUE(r.ad);
    EXPECT_FALSE(r.error);
    EXPECT_TRUE(r.ad->CanShowAd());
    EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST_F(AdSimulatorTest, NoFillAndFailureAnswerWithTheirErrorsAndNoAd) {
    struct Case {
        float fill, fail;
        int code;
    };
    // A fill rate of 0 answers with code 3. In the second case both rates are 1 and the answer is
    // code 2, so a failure wins over a fill.
    for (Case c : {Case{0.f, 0.f, 3}, Case{1.f, 1.f, 2}}) {
        AdInventorySettings s;
        // The middle value is the latency: 0.1 s is 6 frames, so the 10 frames run below are
        // enough.
        s.unit(AdNetwork::Admob, AdFormat::Rewarded) = {c.fill, 0.1f, c.fail};
        Make(s);
        LoadResult r = LoadRewarded(10);
        EXPECT_FALSE(r.ad);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, c.code);
    }
}

TEST_F(AdSimulatorTest, OfflineLoadsFailAndLoadsFillAgainOnceBackOnline) {
    Make();
    bool online = false;
    // The provider reads the local flag by reference, so setting it to true later takes effect
    // without a new provider.
    ads->simulator().SetReachabilityProvider([&] { return online; });
    LoadResult offline = LoadRewarded(90);
    EXPECT_FALSE(offline.ad);
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code, 2);
    online = true;
    LoadResult back = LoadRewarded(90);
    EXPECT_TRUE(back.ad);
    EXPECT_FALSE(back.error);
}

TEST_F(AdSimulatorTest, AnAnswerForAnOwnerThatIsGoneIsDropped) {
    Make();
    auto owner = std::make_unique<Owner>();
    LoadResult r;
    ads->admob().LoadRewardedAd(
        "u", {}, [&](auto ad, auto) { r.ad = ad; }, owner.get());
    // The owner dies after the request but before a frame has run, so the answer comes due with
    // nobody left to receive it.
    owner.reset();
    Frames(90);
    EXPECT_FALSE(r.ad);
}

TEST_F(AdSimulatorTest, TheSameSeedGivesTheSameFillsAndAnotherSeedOthers) {
    // Each run calls Make, which builds a new inventory from the seed, so the draws start over
    // instead of continuing from the run before.
    auto run = [&](uint64_t seed) {
        AdInventorySettings s;
        s.unit(AdNetwork::Admob, AdFormat::Rewarded) = {0.5f, 0.f};
        Make(s, AdDriverMode::Inventory, seed);
        std::string fills;
        for (int i = 0; i < 24; ++i)
            fills += LoadRewarded(1).ad ? 'F' : '-';
        return fills;
    };
    std::string first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    // Both letters must occur, so the strings compared above are mixed sequences and not one
    // answer repeated 24 times.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
}

// One rewarded show in inventory mode, with what the network and the player do.
struct ShowCase {
    const char* behaviour;
    int rewards;
    bool closed;
    // A show that cannot be displayed reports a failure and no close, so the two flags are
    // opposite in each case.
    bool failed;
};

TEST_F(AdSimulatorTest, ARewardedShowSignalsTheRewardAsTheInventorySays) {
    for (ShowCase c : {ShowCase{"fill", 1, true, false}, ShowCase{"dup-reward", 2, true, false},
                       ShowCase{"close-early", 0, true, false}, ShowCase{"display-fail", 0, false, true}}) {
        SCOPED_TRACE(c.behaviour);
        AdInventorySettings s;
        s.unit(AdNetwork::Admob, AdFormat::Rewarded).latency = 0.f;
        Make(s);
        std::string error;
        // Changes the inventory of the running simulator, so it has to follow Make, which would
        // replace it.
        ads->simulator().inventory().Apply(
            *AdInventory::ParseCommand(std::string("admob rewarded ") + c.behaviour, error));
        LoadResult r = LoadRewarded(2);
        ASSERT_TRUE(r.ad);
        std::vector<double> rewards;
        bool closed = false, failed = false;
        r.ad->OnAdFullScreenContentClosed.Subscribe([&] { closed = true; });
        r.ad->OnAdFullScreenContentFailed.Subscribe([&](AdmobAdError) { failed = true; });
        r.ad->Show([&](AdmobReward) { rewards.push_back(engine->timeState().unscaledTime); });
        // Show uses the ad up at once, before another frame runs, even in the case where
        // displaying it fails.
        EXPECT_FALSE(r.ad->CanShowAd());
        Frames(60 * 8);
        EXPECT_EQ(int(rewards.size()), c.rewards);
        if (rewards.size() == 2) {
            // The repeat is due 0.05 s after the first reward, which is 3 frames. A tolerance of
            // 1.5 frames accepts a gap of 2 to 4 frames but not two rewards in the same frame.
            EXPECT_NEAR(rewards[1] - rewards[0], 0.05, 1.5 / 60);
        }
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(failed, c.failed);
        EXPECT_FALSE(ads->simulator().presentation());
    }
}

TEST_F(AdSimulatorTest, ThePlayerClosingBeforeTheCountdownEndsGetsNoReward) {
    Make();
    LoadResult r = LoadRewarded(70);
    ASSERT_TRUE(r.ad);
    int rewards = 0;
    bool closed = false;
    r.ad->OnAdFullScreenContentClosed.Subscribe([&] { closed = true; });
    r.ad->Show([&](AdmobReward) { ++rewards; });
    // One second into the show the ad is still up, so the player's close comes before the reward
    // is earned.
    Frames(60);
    ASSERT_TRUE(ads->simulator().presentation());
    ads->simulator().CloseByPlayer();
    // Running on for 8 s shows that closing cancels the reward and does not just delay it.
    Frames(60 * 8);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(closed);
}

TEST_F(AdSimulatorTest, AppLovinAdsAreAddressedByIdAndItsBannerIsCreatedHidden) {
    Make();
    SimulatedAppLovinSdk& sdk = ads->appLovin();
    int initialised = 0, loaded = 0, displayFailed = 0, rewards = 0, hidden = 0, bannerLoaded = 0;
    sdk.OnSdkInitializedEvent.Subscribe([&](AppLovinSdkConfiguration) { ++initialised; });
    sdk.Rewarded.OnAdLoadedEvent.Subscribe([&](std::string, AppLovinAdInfo) { ++loaded; });
    sdk.Rewarded.OnAdDisplayFailedEvent.Subscribe(
        [&](std::string, AppLovinErrorInfo, AppLovinAdInfo) { ++displayFailed; });
    sdk.Rewarded.OnAdReceivedRewardEvent.Subscribe(
        [&](std::string, AppLovinReward, AppLovinAdInfo) { ++rewards; });
    sdk.Rewarded.OnAdHiddenEvent.Subscribe([&](std::string, AppLovinAdInfo) { ++hidden; });
    sdk.Banner.OnAdLoadedEvent.Subscribe([&](std::string, AppLovinAdInfo) { ++bannerLoaded; });
    sdk.SetSdkKey(std::string(86, 'k'));
    sdk.InitializeSdk();
    Frames(30);
    EXPECT_EQ(initialised, 1);
    // Showing before anything is loaded causes the one displayFailed event. The two loads that
    // follow name the same id and raise a single loaded event between them.
    sdk.ShowRewardedAd("00000000000000aa");
    sdk.LoadRewardedAd("00000000000000aa");
    sdk.LoadRewardedAd("00000000000000aa");
    Frames(70);
    EXPECT_EQ(displayFailed, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(sdk.IsRewardedAdReady("00000000000000aa"));
    EXPECT_FALSE(sdk.IsRewardedAdReady("00000000000000bb"));
    sdk.ShowRewardedAd("00000000000000aa");
    EXPECT_FALSE(sdk.IsRewardedAdReady("00000000000000aa"));
    Frames(60 * 8);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(hidden, 1);

    // No load call is needed: the banner loads once created, but stays invisible until ShowBanner.
    sdk.CreateBanner("00000000000000cc", AppLovinPosition::TopCenter);
    Frames(70);
    // Points at the simulator's own view, so the effect of later SDK calls can be read through it.
    // After DestroyBanner the test looks the view up again instead of using the pointer.
    const AdView* banner = sdk.view(AdFormat::Banner, "00000000000000cc");
    ASSERT_TRUE(banner);
    EXPECT_EQ(bannerLoaded, 1);
    EXPECT_TRUE(banner->loaded);
    EXPECT_FALSE(banner->visible());
    sdk.SetBannerExtraParameter("00000000000000cc", "adaptive_banner", "true");
    // The banner was created at the top and is still hidden, so the anchor checked below shows
    // that a move takes effect before the first show.
    sdk.UpdateBannerPosition("00000000000000cc", AppLovinPosition::BottomCenter);
    sdk.ShowBanner("00000000000000cc");
    EXPECT_TRUE(banner->visible());
    EXPECT_EQ(banner->anchor, AdAnchor::BottomCenter);
    EXPECT_EQ(banner->width, 360);
    sdk.DestroyBanner("00000000000000cc");
    EXPECT_FALSE(sdk.view(AdFormat::Banner, "00000000000000cc"));
    EXPECT_TRUE(ads->simulator().views().empty());
}

TEST_F(AdSimulatorTest, AnAdmobViewShowsOnceLoadedUnlessHidden) {
    Make();
    auto view = ads->admob().CreateBannerView("ca-app-pub-1/2", AdmobAdSize::Banner(), AdmobPosition::Bottom);
    int loadedEvents = 0;
    view->OnBannerAdLoaded.Subscribe([&] { ++loadedEvents; });
    // Loading is enough to make this view visible; unlike the AppLovin banner it needs no show
    // call.
    view->LoadAd(AdmobAdRequest{}.AddExtra("collapsible", "bottom"));
    Frames(70);
    ASSERT_EQ(ads->simulator().views().size(), 1u);
    // Refers to the simulator's view and so follows Hide. Destroy removes that view, which is why
    // the check after it goes through views().
    const AdView& v = *ads->simulator().views()[0];
    EXPECT_TRUE(v.visible());
    EXPECT_EQ(v.extras.at("collapsible"), "bottom");
    EXPECT_FALSE(view->GetResponseInfo().ToString().empty());
    view->Hide();
    EXPECT_FALSE(v.visible());
    view->Destroy();
    EXPECT_TRUE(ads->simulator().views().empty());
    EXPECT_EQ(loadedEvents, 1);
}

TEST_F(AdSimulatorTest, ScriptedLoadsWaitForTheTestAndTheTestSignalsTheReward) {
    Make({}, AdDriverMode::Scripted);
    ScriptedAdController& c = ads->controller();
    // Ten seconds of frames bring no answer, because a scripted load stays pending until
    // CompleteLoad.
    LoadResult r = LoadRewarded(600);
    EXPECT_EQ(r.frame, -1);
    EXPECT_EQ(c.PendingLoads(AdNetwork::Admob, AdFormat::Rewarded), 1);
    ASSERT_TRUE(c.CompleteLoad(AdNetwork::Admob, AdFormat::Rewarded));
    // One load was pending, so a second completion finds nothing to answer and returns false.
    EXPECT_FALSE(c.CompleteLoad(AdNetwork::Admob, AdFormat::Rewarded));
    Frames(1);
    ASSERT_TRUE(r.ad);
    int rewards = 0;
    bool closed = false;
    r.ad->OnAdFullScreenContentClosed.Subscribe([&] { closed = true; });
    r.ad->Show([&](AdmobReward) { ++rewards; });
    // No countdown runs in this mode: after 10 s the ad is still presented and no reward has been
    // signalled.
    Frames(600);
    EXPECT_TRUE(c.presenting());
    EXPECT_EQ(rewards, 0);
    // Each call signals a reward of its own, even within one show, and both arrive in the next
    // frame.
    c.Reward();
    c.Reward();
    Frames(1);
    EXPECT_EQ(rewards, 2);
    c.Close();
    Frames(1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(c.presenting());
}

TEST(AdInventoryTest, ScriptLinesAreReadOrNamedWithWhatIsWrong) {
    struct Case {
        const char* line;
        bool ok;
        const char* error;
    };
    // A line names a network, a format and a behaviour, in that order, and "all" can take the
    // place of the first two. When a word is unknown or left over, the error has to quote it.
    for (Case c : {Case{"admob rewarded dup-reward", true, ""}, Case{"applovin interstitial fail", true, ""},
                   Case{"all all nofill", true, ""}, Case{"admob banner fill", true, ""},
                   Case{"admob", false, "expected"},
                   Case{"unity rewarded fill", false, "unknown ad network \"unity\""},
                   Case{"admob video fill", false, "unknown ad format \"video\""},
                   Case{"admob rewarded maybe", false, "unknown ad behaviour \"maybe\""},
                   Case{"admob rewarded fill now", false, "unexpected \"now\""}}) {
        std::string error;
        auto command = AdInventory::ParseCommand(c.line, error);
        EXPECT_EQ(command.has_value(), c.ok) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
}

TEST(AdInventoryTest, ScriptCommandsChangeOnlyTheUnitsTheyName) {
    AdInventory inventory;
    std::string error;
    // Commands apply in order and the later one wins: this turns rewarded ads off for all
    // networks, and the next turns them back on for AdMob. Interstitials are not named and keep
    // their rate of 1.
    inventory.Apply(*AdInventory::ParseCommand("all rewarded nofill", error));
    inventory.Apply(*AdInventory::ParseCommand("admob rewarded fill", error));
    EXPECT_EQ(inventory.unit(AdNetwork::AppLovin, AdFormat::Rewarded).fillRate, 0.f);
    EXPECT_EQ(inventory.unit(AdNetwork::Admob, AdFormat::Rewarded).fillRate, 1.f);
    EXPECT_EQ(inventory.unit(AdNetwork::AppLovin, AdFormat::Interstitial).fillRate, 1.f);
    // Rates of 0 and 1 leave nothing to chance, so each of the 20 draws must come out the same.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(inventory.DecideLoad(AdNetwork::AppLovin, AdFormat::Rewarded), AdLoadOutcome::NoFill);
        EXPECT_EQ(inventory.DecideLoad(AdNetwork::Admob, AdFormat::Rewarded), AdLoadOutcome::Fill);
    }
}

TEST(AdInventoryTest, SettingsFilesAreReadAndBadOnesNamedByKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    // In the valid case the first entry names no network or format, so its fill of 0.25 goes to
    // all units. The second sets a latency of 3 for AdMob rewarded alone and leaves its fill at
    // 0.25. Errors give the path to the key, with an index for list entries.
    for (Case c :
         {Case{R"({"units": [{"fill": 0.25}, {"network": "admob", "format": "rewarded", "latency": 3}]})",
               ""},
          Case{R"([1, 2])", "expected a JSON object"},
          Case{R"({"units": [{"fill": 2}]})", "units[0].fill: expected a number from 0 to 1"},
          Case{R"({"units": [{"network": "x"}]})", "units[0].network"},
          Case{R"({"units": [{"fil": 1}]})", "units[0].fil: unknown key"},
          Case{R"({"showSeconds": {"banner": 3}})", "showSeconds.banner"},
          Case{R"({"lingerSeconds": "long"})", "lingerSeconds: expected a number"},
          Case{R"({"extra": 1})", "extra: unknown key"}}) {
        std::string error;
        auto s = AdInventory::SettingsFromJson(nlohmann::json::parse(c.json), {}, error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(s) << error;
            EXPECT_EQ(s->unit(AdNetwork::AppLovin, AdFormat::Banner).fillRate, 0.25f);
            EXPECT_EQ(s->unit(AdNetwork::Admob, AdFormat::Rewarded).latency, 3.f);
            EXPECT_EQ(s->unit(AdNetwork::Admob, AdFormat::Rewarded).fillRate, 0.25f);
        } else {
            // One bad key means no settings at all, not the part that could be read.
            EXPECT_FALSE(s) << c.json;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

} // namespace
} // namespace qs
