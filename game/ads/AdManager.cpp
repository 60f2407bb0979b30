#include "game/ads/AdManager.h"

#include "game/ads/MemoryChecker.h"

// The ad service and the analytics front are built alongside the facade; until
// they are in the tree, the service counts as absent and every call does nothing.
#if __has_include("game/ads/AdsHandler.h")
#include "game/ads/AdsHandler.h"
#define QS_HAS_ADS_HANDLER 1
#endif
#if __has_include("game/analytics/FBAnalytics.h")
#include "game/analytics/FBAnalytics.h"
#define QS_HAS_FB_ANALYTICS 1
#endif

namespace qs {

namespace {

#ifdef QS_HAS_ADS_HANDLER
AdsHandler* Service() {
    return AdsHandler::Singleton();
}
// The show gate: service alive, master switch on (unless rewarded), memory not critical, in that order.
AdsHandler* ShowGate(bool consultMasterSwitch) {
    AdsHandler* service = Service();
    if (!service)
        return nullptr;
    if (consultMasterSwitch && !AdsHandler::EnableAllAds)
        return nullptr;
    if (MemoryChecker::NotEnoughMemory())
        return nullptr;
    return service;
}
#endif

template <class Fn> void Report(Fn&& report) {
#ifdef QS_HAS_FB_ANALYTICS
    if (FBAnalytics* front = FBAnalytics::Instance())
        report(*front);
#endif
}

} // namespace

void AdManager::ShowBanner(BannerPosition adaptiveBannerPosition) {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = ShowGate(true);
    if (!service)
        return;
    service->ShowBanner(adaptiveBannerPosition);
    Report([](auto& front) { front.BannerAdImpression(); });
#endif
}

void AdManager::HideBanner() {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = Service();
    if (!service)
        return;
    service->HideAppLovinBanner();
    service->HideAdmobBanner();
    service->HideAdmobBannerDouble();
    service->HideAdmobAdaptive();
#endif
}

void AdManager::ShowMREC(MRECPosition mRECPosition) {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = ShowGate(true);
    if (!service)
        return;
    service->ShowMREC(mRECPosition);
    Report([](auto& front) { front.MRECAdImpression(); });
#endif
}

void AdManager::HideMREC() {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = Service();
    if (!service)
        return;
    service->HideAppLovinMREC();
    service->HideAdmobMREC();
#endif
}

void AdManager::ShowInterstitial() {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = ShowGate(true);
    if (!service)
        return;
    service->ShowInterstitial();
    Report([](auto& front) { front.InterstialAdImpression(); });
#endif
}

void AdManager::ShowRewarded(std::function<void()> RewardFunction, const Object* owner) {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = ShowGate(false);
    if (!service)
        return;
    if (owner && RewardFunction) {
        std::weak_ptr<LifeBlock> life = owner->lifeBlock();
        RewardFunction = [life, fn = std::move(RewardFunction)] {
            if (auto block = life.lock(); block && block->alive)
                fn();
        };
    }
    service->SetReward(std::move(RewardFunction));
    service->ShowReward();
    Report([](auto& front) { front.RewardedAdImpression(); });
#endif
}

void AdManager::ShowRewarded(SimpleEvent& RewardEvent, const Object* owner) {
#ifdef QS_HAS_ADS_HANDLER
    AdsHandler* service = ShowGate(false);
    if (!service)
        return;
    service->SetReward(&RewardEvent, owner);
    service->ShowReward();
    Report([](auto& front) { front.RewardedAdImpression(); });
#endif
}

} // namespace qs
