/*
 * Fills in the whole AppLovin interface with empty bodies and constant false answers, so a caller
 * can hold an SDK without testing for its absence. It has no state of its own and raises none of
 * the events it inherits: listeners can subscribe, but nothing here calls them. Game flow
 * therefore has to go by the readiness queries rather than wait for an event.
 */
#pragma once
// The AppLovin SDK when no network is there: it never finishes initialising, nothing ever
// loads, and every call is accepted and does nothing.

#include "sdk/ads/AppLovinSdk.h"

namespace qs {

class NullAppLovinSdk : public AppLovinSdk {
public:
    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override {}
    bool IsInitialized() const override { return false; }

    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    // No display-failed event follows, so a caller that skips the readiness query gets no sign
    // that nothing was shown.
    void ShowInterstitial(const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) const override { return false; }
    void ShowRewardedAd(const std::string&) override {}
    void LoadAppOpenAd(const std::string&) override {}
    bool IsAppOpenAdReady(const std::string&) const override { return false; }
    void ShowAppOpenAd(const std::string&) override {}

    // Unlike the null AdMob view, position and visibility are not remembered for banners or MRECs.
    void CreateBanner(const std::string&, AppLovinPosition) override {}
    void SetBannerBackgroundColor(const std::string&, AppLovinColor) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void UpdateBannerPosition(const std::string&, AppLovinPosition) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
    void CreateMRec(const std::string&, AppLovinPosition) override {}
    void UpdateMRecPosition(const std::string&, AppLovinPosition) override {}
    void ShowMRec(const std::string&) override {}
    void HideMRec(const std::string&) override {}
    void DestroyMRec(const std::string&) override {}
};

} // namespace qs
