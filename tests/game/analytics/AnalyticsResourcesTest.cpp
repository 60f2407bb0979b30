// Every kind of event the game sends, held to what the analytics services take: the level events
// for any level number, the ad impressions, and each coin movement with the currency and item
// types the game registers. "first_open" is the one the game sends that Firebase drops: the
// service logs it by itself.

#include "game/analytics/AnalyticsResources.h"

#include "sdk/analytics/FirebaseEventRules.h"
#include "sdk/analytics/GameAnalyticsEventRules.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using Flow = GAResourceFlowType;
using Status = GAProgressionStatus;

const char* const kLevels[] = {"Level 0", "Level 1", "Level 30", "Level 2147483647"};

TEST(AnalyticsResourcesTest, EveryFirebaseEventTheGameSendsIsKeptButFirstOpen) {
    for (const char* name : {"level_start", "level_complete", "level_failed"})
        for (const char* id : kLevels)
            EXPECT_FALSE(FirebaseEventRules::Check(name, {{"ID", id}})) << name << " " << id;
    for (const char* name : {"banner_ad_impression", "interstitial_ad_impression", "rewarded_ad_impression",
                             "mrec_ad_impression", "app_open_ad_impression"})
        EXPECT_FALSE(FirebaseEventRules::Check(name)) << name;
    auto firstOpen = FirebaseEventRules::Check("first_open");
    ASSERT_TRUE(firstOpen);
    EXPECT_EQ(firstOpen->code, FirebaseEventRules::kEventNameInvalid);
}

TEST(AnalyticsResourcesTest, EveryGameAnalyticsEventTheGameSendsIsTaken) {
    for (Status status : {Status::Start, Status::Complete, Status::Fail})
        for (const char* level : kLevels)
            EXPECT_FALSE(GameAnalyticsEventRules::CheckProgression(status, level)) << level;
    struct Movement {
        Flow flow;
        const char* itemType;
        const char* itemId;
    } movements[] = {
        {Flow::Source, "Win", "0"},
        {Flow::Source, "Mission1Reward", "0"},
        {Flow::Source, "Mission2Reward", "0"},
        {Flow::Source, "Spin", "0"},
        {Flow::Source, "Video_Reward", "3"},
        {Flow::Sink, "Player_Buy", "1"},
        {Flow::Source, "Test", "0"},
    };
    for (const Movement& m : movements)
        for (float amount : {1.f, 250.f, 12000.f, 2147483647.f})
            EXPECT_FALSE(GameAnalyticsEventRules::CheckResource(m.flow, "GameCurrency", amount, m.itemType,
                                                                m.itemId, AnalyticsResources::Registered()))
                << m.itemType << " " << amount;
}

} // namespace
} // namespace qs
