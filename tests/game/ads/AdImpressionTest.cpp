// The impression reports of the facade: one Firebase event for every request it forwards,
// whether or not a network then has an ad, none for a refused one, and the request still goes
// out when the analytics front is missing.

#include "AdsFixture.h"
#include "game/ads/AdManager.h"
#include "game/analytics/FBAnalytics.h"
#include "sdk/analytics/FirebaseSdk.h"

#include <vector>

namespace qs {
namespace {

// Keeps the name of each logged event in the order of the calls and drops the parameters. It
// writes into the fixture's own list, which outlives it because TearDown destroys the engine, and
// this service with it, while the fixture still stands.
class RecordingFirebase : public FirebaseSdk {
public:
    explicit RecordingFirebase(std::vector<std::string>& events) : m_events(events) {}
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) override {
        // Answers within the call, so the analytics front need not wait for a later frame.
        completion(DependencyStatus::Available);
    }
    void SetAnalyticsCollectionEnabled(bool) override {}
    void SetSessionTimeoutDuration(std::chrono::seconds) override {}
    void LogEvent(const std::string& name) override { m_events.push_back(name); }
    void LogEvent(const std::string& name, const std::string&, const std::string&) override {
        m_events.push_back(name);
    }

private:
    std::vector<std::string>& m_events;
};

class AdImpressionTest : public AdsFixture {
public:
    // Public because the case lambdas call it through a reference to the fixture.
    void CriticalMemory() { bridge.SetRamMiB(4000, 100); }

protected:
    // The fake goes in before the component is created, so the front finds it when it starts. The
    // frame gives it the chance to do so before any request.
    void WithFront() {
        engine->services().Provide<FirebaseSdk>(std::make_unique<RecordingFirebase>(events));
        *FBAnalytics::fbStatus = true;
        engine->CreateGameObject("FBAnalytics").AddComponent<FBAnalytics>();
        Frames(1);
    }
    // Makes five show requests and two hide requests. The hides must add no event, so a fully open
    // run gives five names in the order of the shows.
    void AllRequests() {
        AdManager::ShowBanner(BannerPosition::Bottom);
        AdManager::HideBanner();
        AdManager::ShowMREC(MRECPosition::BottomLeft);
        AdManager::HideMREC();
        AdManager::ShowInterstitial();
        AdManager::ShowRewarded([] {});
        SimpleEvent reward;
        AdManager::ShowRewarded(reward);
        Frames(1);
    }
    std::vector<std::string> events;
};

TEST_F(AdImpressionTest, EachForwardedRequestReportsOneImpression) {
    struct Case {
        const char* name;
        std::function<void(AdImpressionTest&)> set;
        std::vector<std::string> expected;
    };
    // The rewarded name appears twice because the callback and the event form each report.
    const std::vector<std::string> all = {"banner_ad_impression", "mrec_ad_impression",
                                          "interstitial_ad_impression", "rewarded_ad_impression",
                                          "rewarded_ad_impression"};
    const Case cases[] = {
        {"open, no ad ready anywhere", [](AdImpressionTest&) {}, all},
        {"master switch off",
         [](AdImpressionTest&) { AdsHandler::EnableAllAds = false; },
         {"rewarded_ad_impression", "rewarded_ad_impression"}},
        {"memory critical", [](AdImpressionTest& t) { t.CriticalMemory(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // SetUp does not empty this list, as it belongs to the derived fixture; without the clear,
        // names from the previous case would remain.
        events.clear();
        Boot();
        WithFront();
        // The condition is set after start-up, so it affects the requests and not how the service
        // booted.
        c.set(*this);
        AllRequests();
        EXPECT_EQ(events, c.expected);
    }
}

// Leaves out WithFront and follows a rewarded request through to its payment, so a missing front
// must neither stop the ad nor lose the reward.
TEST_F(AdImpressionTest, WithoutTheFrontTheRequestStillGoesOut) {
    Boot();
    FillFullScreen();
    int paid = 0;
    AdManager::ShowRewarded([&paid] { ++paid; });
    Frames(1);
    ASSERT_TRUE(net().presenting());
    net().Reward();
    Frames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace qs
