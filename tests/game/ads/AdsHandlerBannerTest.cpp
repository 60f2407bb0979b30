/*
 * Checks which banner or MREC view ends up on screen, and where, for each priority switch and
 * requested position. The fixture answers the scripted loads and reads the handler's AdMob views
 * and the simulated AppLovin views back as "field@position" text, which the tests compare with
 * tables. Switches that shape start-up are set between SetUp, which resets them, and Boot, which
 * acts on them. The standard banner and the left half of the double banner share one field, so
 * tests destroy one before making the other.
 */
#include "AdsFixture.h"

#include "game/ads/AdManager.h"

#include <algorithm>
#include <optional>

namespace qs {
namespace {

// A value outside the six named positions, used to reach the fallback of each mapping. The MREC
// constant below does the same.
constexpr BannerPosition kOther = static_cast<BannerPosition>(9);
constexpr MRECPosition kOtherMREC = static_cast<MRECPosition>(9);
// The order matters: the tables of expected places further down are read with the same index, so
// entry 3 in each belongs to Bottom.
const BannerPosition kPositions[] = {BannerPosition::Top,
                                     BannerPosition::TopLeft,
                                     BannerPosition::TopRight,
                                     BannerPosition::Bottom,
                                     BannerPosition::BottomLeft,
                                     BannerPosition::BottomRight,
                                     kOther};

struct AdsBannerTest : AdsFixture {
    // Answers every waiting banner and MREC load on both networks.
    void LoadViews(AdLoadOutcome outcome = AdLoadOutcome::Fill) {
        // FailLoad passes on whatever outcome it is given, so the default Fill makes the loads
        // succeed. Looping until nothing waits also answers several loads of one format, such as
        // the two halves of a double banner.
        for (AdNetwork n : {AdNetwork::AppLovin, AdNetwork::Admob})
            for (AdFormat f : {AdFormat::Banner, AdFormat::MREC})
                while (net().PendingLoads(n, f))
                    net().FailLoad(n, f, outcome);
        Frames(1);
    }
    // Gives null when AppLovin has no view for the unit, which callers use to tell that none was
    // made.
    const AdView* AppLovinView(AdFormat format) {
        return ads->appLovin().view(format, format == AdFormat::Banner ? handler->AppLovinBannerID
                                                                       : handler->AppLovinMRECID);
    }
    // What the player sees: each visible view as "field@position".
    std::vector<std::string> Visible() {
        std::vector<std::string> out;
        // An AdMob view counts only if it exists, has loaded, is not hidden and is not destroyed.
        // A view still loading is therefore left out even when it has been asked to show.
        auto admob = [&](const char* name, const std::shared_ptr<AdmobBannerView>& v) {
            if (v && v->loaded() && !v->hidden() && !v->destroyed())
                out.push_back(std::string(name) + "@" + AdmobPositionName(v->position()));
        };
        admob("AdmobAdaptive", handler->AdmobAdaptive);
        admob("AdmobBannerAd", handler->AdmobBannerAd);
        admob("AdmobBannerAd_Right", handler->AdmobBannerAd_Right);
        admob("AdmobMRECAd", handler->AdmobMRECAd);
        for (AdFormat f : {AdFormat::Banner, AdFormat::MREC})
            if (const AdView* v = AppLovinView(f); v && v->visible())
                out.push_back(std::string(f == AdFormat::Banner ? "AppLovinBanner" : "AppLovinMREC") + "@" +
                              AdAnchorName(v->anchor));
        // Sorting makes the result independent of the order of the checks, so expected lists have
        // to be sorted too: "AdmobBannerAd@" comes before "AdmobBannerAd_Right@".
        std::sort(out.begin(), out.end());
        return out;
    }
    // Tells the position of a view even when it is hidden or not loaded, unlike Visible, and
    // "none" when there is no view.
    static std::string Where(const std::shared_ptr<AdmobBannerView>& v) {
        return v ? AdmobPositionName(v->position()) : "none";
    }
};

using Views = std::vector<std::string>;

// Every value of the banner switch, with every view loaded, for three requests.
TEST_F(AdsBannerTest, EachBannerPriorityShowsItsKindOfBanner) {
    struct Case {
        int priority;
        BannerPosition request;
        Views seen;
    };
    // Priority 1 uses AdMob's adaptive banner, 2 AppLovin's, 3 the standard AdMob banner with
    // AppLovin's as the stand-by. Values from 4 up and from 0 down show nothing.
    const Case cases[] = {
        {1, BannerPosition::Bottom, {"AdmobAdaptive@bottom"}},
        {1, BannerPosition::Top, {"AdmobAdaptive@top"}},
        // A loaded adaptive banner shown again at a corner goes to the top left.
        {1, BannerPosition::BottomRight, {"AdmobAdaptive@top left"}},
        {2, BannerPosition::Bottom, {"AppLovinBanner@bottom centre"}},
        {2, BannerPosition::Top, {"AppLovinBanner@top centre"}},
        {2, BannerPosition::TopLeft, {"AppLovinBanner@bottom centre"}},
        // No standard banner has loaded: one starts loading at the top, hidden, and AppLovin's shows.
        {3, BannerPosition::Bottom, {"AppLovinBanner@bottom centre"}},
        {3, BannerPosition::Top, {"AppLovinBanner@top centre"}},
        {3, BannerPosition::BottomLeft, {"AppLovinBanner@bottom centre"}},
        {4, BannerPosition::Bottom, {}},
        {4, BannerPosition::Top, {}},
        {0, BannerPosition::Bottom, {}},
        {5, BannerPosition::Bottom, {}},
        {-1, BannerPosition::Top, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("AdsPriority_Banner " + std::to_string(c.priority) + " request " +
                     std::to_string(int(c.request)));
        TearDown();
        SetUp();
        // Set after SetUp, which resets the switches, and before Boot, because start-up already
        // prepares banners according to this value.
        AdsHandler::AdsPriority_Banner = c.priority;
        Boot();
        LoadViews();
        // Everything has loaded by now, yet nothing shows until a request is made.
        EXPECT_EQ(Visible(), Views{});
        handler->ShowBanner(c.request);
        EXPECT_EQ(Visible(), c.seen);
        // The new standard banner starts at the top even when the bottom was requested. It stays
        // hidden so that it does not appear beside AppLovin's banner when its load completes.
        if (c.priority == 3) {
            ASSERT_TRUE(handler->AdmobBannerAd);
            EXPECT_EQ(Where(handler->AdmobBannerAd), "top");
            EXPECT_TRUE(handler->AdmobBannerAd->hidden());
            EXPECT_FALSE(handler->AdmobBannerAd->loaded());
            // Once it has loaded, the next request shows the standard banner.
            LoadViews();
            handler->ShowBanner(BannerPosition::Bottom);
            EXPECT_EQ(Visible(), Views{"AdmobBannerAd@bottom"});
        }
        if (c.priority == 4) {
            // Start-up prepared a standard banner at the bottom, which no request shows.
            ASSERT_TRUE(handler->AdmobBannerAd);
            EXPECT_EQ(Where(handler->AdmobBannerAd), "bottom");
        }
    }
}

TEST_F(AdsBannerTest,
       BeforeAnythingLoadsAPriorityOneRequestRestartsTheAdaptiveBannerAndMakesTheDoubleBanner) {
    Boot();
    ASSERT_TRUE(handler->AdmobAdaptive);
    EXPECT_EQ(Where(handler->AdmobAdaptive), "bottom");
    handler->ShowBanner(BannerPosition::Top);
    EXPECT_EQ(Where(handler->AdmobAdaptive), "top");
    // Being hidden keeps the adaptive banner off the screen when its load completes below, so only
    // the two halves are seen.
    EXPECT_TRUE(handler->AdmobAdaptive->hidden());
    EXPECT_EQ(Where(handler->AdmobBannerAd), "top left");
    EXPECT_EQ(Where(handler->AdmobBannerAd_Right), "top right");
    LoadViews();
    EXPECT_EQ(Visible(), (Views{"AdmobBannerAd@top left", "AdmobBannerAd_Right@top right"}));
    // A second double-banner request shows both halves again at the requested edge.
    handler->ShowAdmobBannerDouble(BannerPosition::Bottom);
    EXPECT_EQ(Visible(), (Views{"AdmobBannerAd@bottom left", "AdmobBannerAd_Right@bottom right"}));
}

// Each network operation against its column of the mapping, for every position.
TEST_F(AdsBannerTest, EveryPositionMapsOntoEachNetworkAsTheTableSays) {
    // With priority 0 no banner request is routed, so the test drives each network operation
    // directly.
    AdsHandler::AdsPriority_Banner = 0;
    Boot();
    LoadViews();
    // Read the tables by column. For TopLeft, index 1, AppLovin's plain banner goes to the top
    // left, its adaptive one to the bottom centre, and a new standard AdMob banner to the top
    // left, while no new adaptive or double banner is made.
    const char* appLovinBanner[] = {"top centre",  "top left",     "top right", "bottom centre",
                                    "bottom left", "bottom right", "top centre"};
    const char* appLovinAdaptive[] = {"top centre",    "bottom centre", "bottom centre", "bottom centre",
                                      "bottom centre", "bottom centre", "bottom centre"};
    const char* standardCreated[] = {"top",         "top left",     "top right", "bottom",
                                     "bottom left", "bottom right", "none"};
    // Shared by the standard and the adaptive banner once loaded. Every corner turns into the top
    // left: BottomRight creates a standard banner at "bottom right" but moves a loaded one to "top
    // left".
    const char* reshown[] = {"top", "top left", "top left", "bottom", "top left", "top left", "top left"};
    const char* adaptiveCreated[] = {"top", "none", "none", "bottom", "none", "none", "none"};
    // Only Top and Bottom can make a pair; the other five positions leave both fields empty.
    const char* doubleCreated[] = {
        "top left/top right", "none", "none", "bottom left/bottom right", "none", "none", "none"};
    const char* doubleReshown[] = {"top left/top right",       "top left/top right", "top left/top right",
                                   "bottom left/bottom right", "top left/top right", "top left/top right",
                                   "top left/top right"};
    for (int i = 0; i < 7; ++i) {
        BannerPosition p = kPositions[i];
        SCOPED_TRACE(i);
        handler->ShowAppLovinBanner(p);
        EXPECT_EQ(AdAnchorName(AppLovinView(AdFormat::Banner)->anchor), std::string(appLovinBanner[i]));
        EXPECT_EQ(AppLovinView(AdFormat::Banner)->extras.at("adaptive_banner"), "false");
        handler->ShowAppLovinAdaptiveBanner(p);
        EXPECT_EQ(AdAnchorName(AppLovinView(AdFormat::Banner)->anchor), std::string(appLovinAdaptive[i]));
        EXPECT_EQ(AppLovinView(AdFormat::Banner)->extras.at("adaptive_banner"), "true");
        EXPECT_TRUE(AppLovinView(AdFormat::Banner)->visible());

        // Empties the field that the standard banner shares with the left half. Otherwise the pair
        // from the previous round would still be there, and the last position could not give
        // "none".
        handler->DestroyAdmobBannerDouble();
        handler->ShowAdmobBanner(p);
        EXPECT_EQ(Where(handler->AdmobBannerAd), standardCreated[i]);
        handler->DestroyAdmobAdaptive();
        handler->ShowAdmobAdaptiveBanner(p);
        EXPECT_EQ(Where(handler->AdmobAdaptive), adaptiveCreated[i]);
        // The standard banner made a few lines up occupies the left half's field, so it has to go
        // before a pair can be made.
        handler->DestroyAdmobBannerDouble();
        handler->ShowAdmobBannerDouble(p);
        std::string pair = handler->AdmobBannerAd
                               ? Where(handler->AdmobBannerAd) + "/" + Where(handler->AdmobBannerAd_Right)
                               : "none";
        EXPECT_EQ(pair, doubleCreated[i]);
    }
    // Loaded views are moved, not made again.
    handler->DestroyAdmobBannerDouble();
    handler->ShowAdmobBanner(BannerPosition::Top);
    handler->ShowAdmobAdaptiveBanner(BannerPosition::Top);
    LoadViews();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Holding the old pointer keeps the old view alive, so the equality below proves that the
        // same view was moved and not a new one put in its place.
        auto standard = handler->AdmobBannerAd;
        handler->ShowAdmobBanner(kPositions[i]);
        EXPECT_EQ(handler->AdmobBannerAd, standard);
        EXPECT_EQ(Where(handler->AdmobBannerAd), reshown[i]);
        auto adaptive = handler->AdmobAdaptive;
        handler->ShowAdmobAdaptiveBanner(kPositions[i]);
        EXPECT_EQ(handler->AdmobAdaptive, adaptive);
        EXPECT_EQ(Where(handler->AdmobAdaptive), reshown[i]);
    }
    handler->DestroyAdmobBanner();
    // These two views get no load result in this test. The loop shows that an existing pair is
    // moved even so: TopLeft made none above, but here gives "top left/top right".
    handler->ShowAdmobBannerDouble(BannerPosition::Top);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        handler->ShowAdmobBannerDouble(kPositions[i]);
        EXPECT_EQ(Where(handler->AdmobBannerAd) + "/" + Where(handler->AdmobBannerAd_Right),
                  doubleReshown[i]);
    }
}

TEST_F(AdsBannerTest, MrecsGoWhereTheirNetworkPutsTheRequestedPosition) {
    Boot();
    LoadViews();
    // Start-up made the AdMob MREC at the bottom left, hidden.
    ASSERT_TRUE(handler->AdmobMRECAd);
    EXPECT_EQ(Where(handler->AdmobMRECAd), "bottom left");
    const MRECPosition positions[] = {MRECPosition::Top,
                                      MRECPosition::TopLeft,
                                      MRECPosition::TopRight,
                                      MRECPosition::Bottom,
                                      MRECPosition::BottomLeft,
                                      MRECPosition::BottomRight,
                                      kOtherMREC};
    // The networks differ for the value outside the named positions: AppLovin falls back to the
    // bottom centre, AdMob to the top left.
    const char* appLovin[] = {"top centre",  "top left",     "top right",    "bottom centre",
                              "bottom left", "bottom right", "bottom centre"};
    const char* admob[] = {"top",         "top left",     "top right", "bottom",
                           "bottom left", "bottom right", "top left"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Priority 2 picks AppLovin, 1 AdMob and 0 neither. Hiding before each request clears the
        // view left by the previous one, which would otherwise show up in the result as well.
        AdsHandler::AdsPriority_MREC = 2;
        AdManager::HideMREC();
        handler->ShowMREC(positions[i]);
        EXPECT_EQ(Visible(), Views{std::string("AppLovinMREC@") + appLovin[i]});
        AdsHandler::AdsPriority_MREC = 1;
        AdManager::HideMREC();
        handler->ShowMREC(positions[i]);
        EXPECT_EQ(Visible(), Views{std::string("AdmobMRECAd@") + admob[i]});
        AdsHandler::AdsPriority_MREC = 0;
        AdManager::HideMREC();
        handler->ShowMREC(positions[i]);
        EXPECT_EQ(Visible(), Views{});
    }
}

TEST_F(AdsBannerTest, TheLogsSayWhatEachBannerDid) {
    AdsHandler::AdsPriority_Banner = 0;
    Boot();
    {
        // Lives in its own block so that its counts cover the hide calls alone and it is gone
        // before the second capture starts.
        LogCapture log;
        AdManager::HideBanner();
        // One hide request goes to all three AdMob banner kinds, each logging once, and leaves the
        // MREC alone.
        for (const char* line : {"Hide Admob Banner", "Hide Double banner", "Hide banner Adaptive"})
            EXPECT_EQ(log.Count(LogLevel::Debug, line), 1) << line;
        EXPECT_EQ(log.Count(LogLevel::Debug, "HideAdmobMREC"), 0);
        AdManager::HideMREC();
        EXPECT_EQ(log.Count(LogLevel::Debug, "HideAdmobMREC"), 1);
    }
    LogCapture log;
    handler->ShowAdmobBanner(BannerPosition::Bottom);
    handler->ShowAdmobAdaptiveBanner(BannerPosition::Top);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "ShowAdmobBanner_Loaded"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "ShowAdmobAdaptiveBanner_Loaded"));
    // Loads are answered in the order they were asked for: the standard banner gets the ad, the
    // adaptive one the failure.
    net().CompleteLoad(AdNetwork::Admob, AdFormat::Banner);
    net().FailLoad(AdNetwork::Admob, AdFormat::Banner, AdLoadOutcome::NoFill);
    Frames(1);
    std::string response = handler->AdmobBannerAd->GetResponseInfo().ToString();
    EXPECT_FALSE(response.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Banner View loaded an ad with response : " + response));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Banner Adaptive failed to load an ad with error : No fill."));
    EXPECT_TRUE(handler->isBannerLoaded);
    EXPECT_FALSE(handler->isAdaptiveLoaded);
    // A request for a banner that has already loaded logs "Shown", where the first request above
    // logged "Loaded".
    handler->ShowAdmobBanner(BannerPosition::Top);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "ShowAdmobBanner_Shown"));
    handler->DestroyAdmobAdaptive();
    handler->DestroyAdmobBanner();
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Destroy banner Adaptive"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Destroy Admob Banner"));
    handler->ShowAdmobBannerDouble(BannerPosition::Bottom);
    // The left half is requested first, so it takes the ad and the right half the failure. Each
    // half logs under its own name.
    net().CompleteLoad(AdNetwork::Admob, AdFormat::Banner);
    net().FailLoad(AdNetwork::Admob, AdFormat::Banner, AdLoadOutcome::Fail);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "BannerLeft View loaded an ad with response : "));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "BannerRight View failed to load an ad with error : Network error."));
    // A failed banner is not loaded again by itself.
    Seconds(5);
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::Banner), 0);
}

TEST_F(AdsBannerTest, ACollapsibleStandardBannerAsksToCollapseTowardsItsEdge) {
    struct Case {
        bool collapsible;
        BannerPosition position;
        // Empty means that the request must carry no "collapsible" entry at all, which is not the
        // same as an empty text.
        std::optional<std::string> anchor;
    };
    for (Case c :
         {Case{true, BannerPosition::Top, "top"}, Case{true, BannerPosition::Bottom, "bottom"},
          Case{true, BannerPosition::BottomRight, "bottom"}, Case{true, BannerPosition::TopLeft, "top"},
          Case{false, BannerPosition::Top, std::nullopt}}) {
        SCOPED_TRACE(int(c.position));
        TearDown();
        SetUp();
        AdsHandler::AdsPriority_Banner = 0;
        // Set before the banner is made, because the value travels with its ad request. A corner
        // collapses towards its horizontal edge: BottomRight asks for "bottom".
        AdsHandler::Collapsible_Banner = c.collapsible;
        Boot();
        handler->ShowAdmobBanner(c.position);
        const AdView* view = nullptr;
        // The unit id alone need not single out one view, so the width of 320 narrows it to the
        // standard banner. If several match, the last one is used.
        for (const AdView* v : ads->simulator().views())
            if (v->adUnitId == handler->AdmobBannerID && v->width == 320)
                view = v;
        ASSERT_TRUE(view);
        auto it = view->extras.find("collapsible");
        EXPECT_EQ(it == view->extras.end() ? std::nullopt : std::optional<std::string>(it->second), c.anchor);
    }
}

// The flag follows the load and not the display: it is true after the ad arrives even though the
// view is still hidden.
TEST_F(AdsBannerTest, AppLovinBannerLoadsSetAndClearItsFlag) {
    Boot();
    EXPECT_FALSE(handler->isMaxBannerLoaded);
    net().CompleteLoad(AdNetwork::AppLovin, AdFormat::Banner);
    Frames(1);
    EXPECT_TRUE(handler->isMaxBannerLoaded);
    EXPECT_EQ(ads->appLovin().bannerBackground(handler->AppLovinBannerID).a, 1.f);
    EXPECT_FALSE(AppLovinView(AdFormat::Banner)->visible());
}

TEST_F(AdsBannerTest, AMemoryCriticalDeviceGetsNoAppLovinAtAll) {
    // Lowered before Boot, so start-up itself meets the critical state. AppLovin is then not
    // initialised and has no view, while AdMob is initialised and still gets its adaptive banner.
    bridge.SetRamMiB(4000, 100);
    Boot();
    EXPECT_FALSE(ads->appLovin().IsInitialized());
    EXPECT_FALSE(AppLovinView(AdFormat::Banner));
    EXPECT_TRUE(ads->admob().IsInitialized());
    // AdMob full-screen loads are skipped too; its views are still made.
    EXPECT_EQ(Pending(AdNetwork::Admob, AdFormat::Rewarded), 0);
    EXPECT_TRUE(handler->AdmobAdaptive);
}

} // namespace
} // namespace qs
