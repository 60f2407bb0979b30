/*
 * Calls each show and hide request in an engine that has no ad service, then runs 120 frames, so
 * that a reward paid late would be caught as well as an immediate one.
 */
#include "game/ads/AdManager.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

TEST(AdManagerTest, WithoutTheServiceEveryCallDoesNothing) {
    Engine engine;
    int paid = 0;
    SimpleEvent reward;
    reward.AddPersistentListener([&] { ++paid; });
    AdManager::ShowBanner(BannerPosition::Bottom);
    AdManager::HideBanner();
    AdManager::ShowMREC(MRECPosition::BottomLeft);
    AdManager::HideMREC();
    AdManager::ShowInterstitial();
    AdManager::ShowRewarded([&] { ++paid; });
    AdManager::ShowRewarded(reward);
    engine.RunFrames(120);
    EXPECT_EQ(paid, 0);
}

} // namespace
} // namespace qs
