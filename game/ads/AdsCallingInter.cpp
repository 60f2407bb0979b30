/*
 * Forwards a scene call to the gated interstitial request.
 */
#include "game/ads/AdsCallingInter.h"

#include "game/ads/AdManager.h"

namespace qs {

void AdsCallingInter::ShowInterAd() {
    AdManager::ShowInterstitial();
}

} // namespace qs
