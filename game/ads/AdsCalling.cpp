/*
 * Turns a component's configured life moment into one ad request. Each life hook passes its moment
 * to CallAt, which calls CallAd only on a match; Manually matches no hook. CallAd first consults
 * the shared skip flag and then picks the request from the ad type.
 */
#include "game/ads/AdsCalling.h"

#include "game/ads/AdManager.h"

namespace qs {

void AdsCalling::CallAd() {
    // One skip is used up by whichever component calls first: with the flag false, the first call
    // only restores it and the second goes through.
    if (!WillCallAfterSplash) {
        WillCallAfterSplash = true;
        return;
    }
    const ADCallingType& c = adCallingType;
    switch (c.adType) {
    case AdType::Banner:
        if (c.bannerCall == BannerCall::ShowBanner)
            AdManager::ShowBanner(c.bannerPosition);
        else if (c.bannerCall == BannerCall::HideBanner)
            AdManager::HideBanner();
        break;
    case AdType::MREC:
        if (c.mRECCall == MRECCall::ShowAdmobMREC)
            AdManager::ShowMREC(c.MRECPosition);
        else if (c.mRECCall == MRECCall::HideMREC)
            AdManager::HideMREC();
        break;
    case AdType::Instertitial:
        AdManager::ShowInterstitial();
        break;
    case AdType::Reward:
        // The component owns the event, so it passes itself as the owner whose end releases it.
        AdManager::ShowRewarded(adCallingType.RewardEvent, this);
        break;
    case AdType::AdapdiveBanner:
        // The adaptive banner is always shown, whatever bannerCall says.
        AdManager::ShowBanner(c.bannerPosition);
        break;
    default:
        break;
    }
}

void AdsCalling::CallAt(CallInvokeAt moment) {
    if (adCallingType.callInvokeAt == moment)
        CallAd();
}

void AdsCalling::Awake() {
    CallAt(CallInvokeAt::OnAwake);
}

void AdsCalling::OnEnable() {
    CallAt(CallInvokeAt::OnEnable);
}

void AdsCalling::Start() {
    CallAt(CallInvokeAt::OnStart);
}

void AdsCalling::OnDisable() {
    CallAt(CallInvokeAt::OnDisable);
}

void AdsCalling::OnDestroy() {
    CallAt(CallInvokeAt::OnDestory);
}

} // namespace qs
