// The remote settings steering the real ad service: the switches change when the answer arrives,
// and what the service already did with the old values stays done.

#include "AdsFixture.h"
#include "game/ads/AdManager.h"
#include "game/analytics/RemoteCheck.h"
#include "sdk/remoteconfig/RemoteConfigService.h"
#include "sdk/remoteconfig/ServicesCore.h"

#include <filesystem>
#include <fstream>

namespace qs {
namespace {

// The real ad service runs here against a remote answer that is only a file on disk. The file is
// named after the running test, so two tests never overwrite each other's document.
class RemoteSettingsAdsTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        RemoteConfigService::Instance().Reset();
        ServicesCore::Reset();
        file = std::filesystem::temp_directory_path() /
               ("qs_remote_ads_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
    }
    void TearDown() override {
        RemoteConfigService::Instance().Reset();
        std::filesystem::remove(file);
        AdsFixture::TearDown();
    }
    // The remote answer is this document; the check starts now and applies it within a few frames.
    void RemoteAnswers(const std::string& document) {
        // The temporary stream closes at the end of this statement, so the whole document is on
        // disk before the check can read it.
        std::ofstream(file) << document;
        RemoteConfigService::Instance().settings().url = file.string();
        engine->CreateGameObject("RemoteCheck").AddComponent<RemoteCheck>();
        Frames(6);
    }
    std::filesystem::path file;
};

TEST_F(RemoteSettingsAdsTest, RewardOrderFromTheServerSendsTheNextRewardedRequestToAppLovin) {
    Boot();
    FillFullScreen();
    RemoteAnswers(R"({"AdsPriority_Reward": 2})");
    EXPECT_EQ(AdsHandler::AdsPriority_Reward, 2);
    // Keys missing from the answer give their defaults: app open on, interstitial order 1.
    EXPECT_TRUE(AdsHandler::CanAppOpen);
    EXPECT_EQ(AdsHandler::AdsPriority_Interstitial, 1);
    int paid = 0;
    AdManager::ShowRewarded([&paid] { ++paid; });
    Frames(1);
    ASSERT_TRUE(net().presenting());
    EXPECT_EQ(net().presentation()->network, AdNetwork::AppLovin);
    net().Reward();
    Frames(1);
    EXPECT_EQ(paid, 1);
}

TEST_F(RemoteSettingsAdsTest, MasterSwitchOffStopsBannersAndInterstitialsFromThatMomentRewardedGoOn) {
    Boot();
    FillFullScreen();
    RemoteAnswers(R"({"EnableAllAds": false})");
    EXPECT_FALSE(AdsHandler::EnableAllAds);
    AdManager::ShowInterstitial();
    Frames(1);
    // The interstitial was filled before the switch went off, so it is the switch that holds it
    // back and not a lack of ads.
    EXPECT_FALSE(net().presenting());
    AdManager::ShowRewarded([] {});
    Frames(1);
    EXPECT_TRUE(net().presenting());
}

TEST_F(RemoteSettingsAdsTest, AppOpenAndTestIdsCountOnlyWhenTheyArriveBeforeTheServiceActsOnThem) {
    struct Case {
        double arriveAt;
        bool appOpenLoaded;
        bool testIds;
    };
    for (Case c : {Case{0.5, true, true}, Case{3.0, false, false}, Case{5.0, false, false}}) {
        SCOPED_TRACE(c.arriveAt);
        // The framework has already called SetUp once, so each case closes that fixture and opens
        // a new one; the framework's final TearDown closes the last.
        TearDown();
        SetUp();
        Add();
        // Kept before the answer arrives, because the test id is written over the handler's own
        // field.
        std::string release = handler->AdmobRewardedID;
        Seconds(c.arriveAt);
        RemoteAnswers(R"({"AppOpen": true, "EnableTestIDS": true})");
        // Each case is judged at the same age: 0.5 + 5.5, 3 + 3 or 5 + 1 seconds, plus the frames
        // RemoteAnswers runs.
        Seconds(6.0 - c.arriveAt);
        // Both switches read true even after a late answer, so only the load count and the id tell
        // the cases apart.
        EXPECT_TRUE(AdsHandler::CanAppOpen);
        EXPECT_TRUE(AdsHandler::EnableTestIDS);
        EXPECT_EQ(LoadsSince(0, AdNetwork::Admob, AdFormat::AppOpen), c.appOpenLoaded ? 1 : 0);
        if (c.testIds)
            EXPECT_EQ(handler->AdmobRewardedID, "ca-app-pub-3940256099942544/5224354917");
        else
            EXPECT_EQ(handler->AdmobRewardedID, release);
    }
}

} // namespace
} // namespace qs
