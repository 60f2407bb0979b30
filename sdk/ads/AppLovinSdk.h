#pragma once
// The AppLovin ad SDK as the game uses it: set the SDK key, initialise, then address every
// ad by its ad-unit id. Full-screen ads (interstitial, rewarded, app-open) are loaded, asked
// whether they are ready and shown; banners and MRECs are views created at a position, moved,
// shown, hidden and destroyed. Results arrive as events.
//
// Events are raised on the main thread, from work the stand-ins post to the main-thread
// dispatcher after the network has answered; a listener whose owner is gone is not called.
// The SDK keeps no ad objects for the game: only "is an ad ready for this id".

#include "sdk/ads/AppLovinTypes.h"
#include "sdk/ads/SdkEvent.h"

#include <memory>
#include <string>

namespace qs {

// Events of one full-screen format. The reward event is raised for rewarded ads only.
struct AppLovinFullScreenEvents {
    SdkEvent<std::string, AppLovinAdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, AppLovinErrorInfo> OnAdLoadFailedEvent;
    SdkEvent<std::string, AppLovinAdInfo> OnAdDisplayedEvent;
    SdkEvent<std::string, AppLovinAdInfo> OnAdHiddenEvent;
    SdkEvent<std::string, AppLovinErrorInfo, AppLovinAdInfo> OnAdDisplayFailedEvent;
    SdkEvent<std::string, AppLovinReward, AppLovinAdInfo> OnAdReceivedRewardEvent;
};

// Events of a view format (banner, MREC).
struct AppLovinViewEvents {
    SdkEvent<std::string, AppLovinAdInfo> OnAdLoadedEvent;
    SdkEvent<std::string, AppLovinErrorInfo> OnAdLoadFailedEvent;
};

class AppLovinSdk {
public:
    virtual ~AppLovinSdk() = default;
    // The null SDK that the engine's Services hand out when nothing was provided.
    static std::unique_ptr<AppLovinSdk> MakeNull();

    // The 86-character key of the game's account; set before InitializeSdk.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts initialisation; OnSdkInitializedEvent follows once the SDK is ready.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    SdkEvent<AppLovinSdkConfiguration> OnSdkInitializedEvent;
    AppLovinFullScreenEvents Interstitial;
    AppLovinFullScreenEvents Rewarded;
    AppLovinFullScreenEvents AppOpen;
    AppLovinViewEvents Banner;
    AppLovinViewEvents MRec;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId) = 0;

    // A banner is created hidden and starts loading at once; it reloads itself while it lives.
    virtual void CreateBanner(const std::string& adUnitId, AppLovinPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, AppLovinColor color) = 0;
    // Extra parameters change how the next load is made, for example "adaptive_banner" "true".
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void UpdateBannerPosition(const std::string& adUnitId, AppLovinPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // MRECs are 300 x 250 and otherwise behave as banners.
    virtual void CreateMRec(const std::string& adUnitId, AppLovinPosition position) = 0;
    virtual void UpdateMRecPosition(const std::string& adUnitId, AppLovinPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnitId) = 0;
    virtual void HideMRec(const std::string& adUnitId) = 0;
    virtual void DestroyMRec(const std::string& adUnitId) = 0;
};

} // namespace qs
