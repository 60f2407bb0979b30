#pragma once
// The AdMob ad SDK as the game uses it: initialise with a completion, load full-screen ads
// by request (each load answers once with an ad object or an error), and create banner and
// MREC views.
//
// Completions run on the main thread, from work the stand-ins post to the main-thread
// dispatcher after the network has answered; a completion whose owner is gone is dropped.

#include "engine/core/Object.h"
#include "sdk/ads/AdmobBannerView.h"
#include "sdk/ads/AdmobFullScreenAd.h"
#include "sdk/ads/AdmobTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qs {

template <class Ad>
using AdmobLoadCompletion = std::function<void(std::shared_ptr<Ad>, std::optional<AdmobAdError>)>;

class AdmobSdk {
public:
    virtual ~AdmobSdk() = default;
    // The null SDK that the engine's Services hand out when nothing was provided.
    static std::unique_ptr<AdmobSdk> MakeNull();

    virtual void Initialize(std::function<void(AdmobInitializationStatus)> completion,
                            const Object* owner = nullptr) = 0;
    virtual bool IsInitialized() const = 0;

    // Each load answers exactly once: an ad and no error, or no ad and an error.
    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdmobAdRequest& request,
                                    AdmobLoadCompletion<AdmobInterstitial> completion,
                                    const Object* owner = nullptr) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdmobAdRequest& request,
                                AdmobLoadCompletion<AdmobRewarded> completion,
                                const Object* owner = nullptr) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, const AdmobAdRequest& request,
                               AdmobLoadCompletion<AdmobAppOpen> completion,
                               const Object* owner = nullptr) = 0;

    // A new view, not loaded yet. Banner(), MediumRectangle() or an anchored adaptive size.
    virtual std::shared_ptr<AdmobBannerView> CreateBannerView(const std::string& adUnitId, AdmobAdSize size,
                                                              AdmobPosition position) = 0;
    // The anchored adaptive banner size for the current orientation at this width (kFullWidth:
    // the screen's width), with the height the SDK picks.
    virtual AdmobAdSize CurrentOrientationAnchoredAdaptiveSize(int width) const = 0;
};

} // namespace qs
