/*
 * Forwards each debug action straight to AdManager, with the banner and the MREC both placed at
 * the top left; the rewarded ad also carries a callback, which writes one debug line when run.
 */
#include "game/ads/AdsTest.h"

#include "engine/core/Log.h"
#include "game/ads/AdManager.h"

namespace qs {

void AdsTest::ShowInterstitial() {
    AdManager::ShowInterstitial();
}

void AdsTest::ShowRewarded() {
    AdManager::ShowRewarded([this] { RewardFunction(); }, this);
}

void AdsTest::ShowBanner() {
    AdManager::ShowBanner(BannerPosition::TopLeft);
}

void AdsTest::HideBanner() {
    AdManager::HideBanner();
}

void AdsTest::ShowMREC() {
    AdManager::ShowMREC(MRECPosition::TopLeft);
}

void AdsTest::HideMREC() {
    AdManager::HideMREC();
}

void AdsTest::RewardFunction() {
    Log::Debug("Get Reward");
}

} // namespace qs
