#include "game/ads/AdManager.h"

#include "game/ads/AdsHandler.h"
#include "game/ads/MemoryChecker.h"
#include "game/analytics/FBAnalytics.h"

namespace qs {

namespace {

AdsHandler* Service() {
    return AdsHandler::Singleton();
}
// The show gate: service alive with no question about the player's data open, master switch on
// (unless rewarded), memory not critical, in that order.
AdsHandler* ShowGate(bool consultMasterSwitch) {
    AdsHandler* service = Service();
    if (!service || !service->consentSettled())
        return nullptr;
    if (consultMasterSwitch && !AdsHandler::EnableAllAds)
        return nullptr;
    if (MemoryChecker::NotEnoughMemory())
        return nullptr;
    return service;
}

// The impression goes to the analytics front when there is one; the request went out either way.
template <class Fn> void Report(Fn&& report) {
    // Without an analytics front the report is dropped, and the ad request stands.
    if (FBAnalytics* front = FBAnalytics::Instance())
        report(*front);
}

} // namespace

void AdManager::ShowBanner(BannerPosition adaptiveBannerPosition) {
    AdsHandler* service = ShowGate(true);
    if (!service)
        return;
    service->ShowBanner(adaptiveBannerPosition);
    Report([](auto& front) { front.BannerAdImpression(); });
}

void AdManager::HideBanner() {
    AdsHandler* service = Service();
    if (!service)
        return;
    // The request does not record which network or banner kind is up, so each one is told to hide.
    service->HideAppLovinBanner();
    service->HideAdmobBanner();
    service->HideAdmobBannerDouble();
    service->HideAdmobAdaptive();
}

void AdManager::ShowMREC(MRECPosition mRECPosition) {
    AdsHandler* service = ShowGate(true);
    if (!service)
        return;
    service->ShowMREC(mRECPosition);
    Report([](auto& front) { front.MRECAdImpression(); });
}

void AdManager::HideMREC() {
    AdsHandler* service = Service();
    if (!service)
        return;
    service->HideAppLovinMREC();
    service->HideAdmobMREC();
}

void AdManager::ShowInterstitial() {
    AdsHandler* service = ShowGate(true);
    if (!service || service->IgnoresWhileOnScreen("interstitial"))
        return;
    service->ShowInterstitial();
    Report([](auto& front) { front.InterstialAdImpression(); });
}

void AdManager::ShowRewarded(std::function<void()> RewardFunction, const Object* owner) {
    AdsHandler* service = ShowGate(false);
    // A second tap while an ad is up must not take the reward from the ad being watched.
    if (!service || service->IgnoresWhileOnScreen("rewarded"))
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
}

void AdManager::ShowRewarded(SimpleEvent& RewardEvent, const Object* owner) {
    AdsHandler* service = ShowGate(false);
    if (!service || service->IgnoresWhileOnScreen("rewarded"))
        return;
    service->SetReward(&RewardEvent, owner);
    service->ShowReward();
    Report([](auto& front) { front.RewardedAdImpression(); });
}

} // namespace qs
