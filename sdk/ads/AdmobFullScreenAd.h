#pragma once
// AdMob's full-screen ad objects. The game loads one through AdmobSdk, keeps it, asks it
// whether it can be shown, shows it once and destroys it before loading the next.
// Their events are raised on the main thread; a listener whose owner is gone is not called.

#include "engine/core/Object.h"
#include "sdk/ads/AdmobTypes.h"
#include "sdk/ads/SdkEvent.h"

#include <functional>
#include <string>

namespace qs {

class AdmobFullScreenAd {
public:
    virtual ~AdmobFullScreenAd() = default;

    // True while the ad has been loaded, not yet shown, not expired and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Frees the ad; afterwards it can no longer be shown and raises no events.
    virtual void Destroy() = 0;
    virtual std::string adUnitId() const = 0;
    virtual AdmobResponseInfo GetResponseInfo() const = 0;

    SdkEvent<> OnAdFullScreenContentOpened;
    // The player closed the ad.
    SdkEvent<> OnAdFullScreenContentClosed;
    // The ad could not be shown.
    SdkEvent<AdmobAdError> OnAdFullScreenContentFailed;
};

class AdmobInterstitial : public AdmobFullScreenAd {
public:
    virtual void Show() = 0;
};

class AdmobRewarded : public AdmobFullScreenAd {
public:
    // `onUserEarnedReward` runs when the network signals the reward (which a misbehaving
    // network can do more than once); it is dropped if `owner` is gone by then.
    virtual void Show(std::function<void(AdmobReward)> onUserEarnedReward, const Object* owner = nullptr) = 0;
};

class AdmobAppOpen : public AdmobFullScreenAd {
public:
    virtual void Show() = 0;
};

} // namespace qs
